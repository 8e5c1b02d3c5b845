#include "gb18030.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "host_files.h"
#include "host_path.h"
#include "directory_cache.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

using test::hostFiles;

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;
using test::writeFile;

// The GB18030 bytes of 站点, 首页, 输出 and 源.
const std::string kSite = "\xd5\xbe\xb5\xe3";
const std::string kHome = "\xca\xd7\xd2\xb3";
const std::string kOut = "\xca\xe4\xb3\xf6";
const std::string kSource = "\xd4\xb4";

TEST(IsUtf8, RefusesWhatNoCharacterIs) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"index.html", true},
      {"站点", true},
      {"\xf0\x9f\x98\x80", true},  // U+1F600
      {kSite, false},
      {"\xc0\xaf", false},          // an overlong `/`
      {"\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"\xe7\xab", false},          // cut short
      {"\x80", false},
  };
  for (const auto& [text, utf8] : cases)
    EXPECT_EQ(isUtf8(text), utf8) << text;
}

TEST(Utf8Spelling, ReadsGb18030) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {kSite, "站点"},
      {kHome + ".html", "首页.html"},
      {"\x94\x39\xfc\x36", "\xf0\x9f\x98\x80"},  // four bytes: U+1F600
      {"\xd4\xb4", "源"},                        // UTF-8 too: U+0534
      {"a.txt", std::nullopt},
      {"\xff\xfe", std::nullopt},  // no GB18030 character
      {"\xd5", std::nullopt},      // cut short
  };
  for (const auto& [name, spelling] : cases)
    EXPECT_EQ(utf8Spelling(name), spelling) << name;
}

class Gb18030PathTest : public ::testing::Test {
 protected:
  TempDir drives;
  ScopedEnv env{"TAMBLO_DRIVES", drives.str()};
  std::string site = drives.str() + "/d/站点";

  void SetUp() override {
    fs::create_directories(site);
    writeFile(site + "/首页.html", "x");
    writeFile(site + "/乗.html", "x");
    writeFile(drives.str() + "/d/源/a.txt", "x");
  }
};

TEST_F(Gb18030PathTest, FindsUtf8NamesOfGb18030Paths) {
  const std::string gbSite = "d:\\" + kSite;
  const std::pair<std::string, std::string> cases[] = {
      {gbSite + "\\" + kHome + ".html", site + "/首页.html"},
      {gbSite + "\\" + kHome + ".HTML", site + "/首页.html"},
      {"D:\\" + kSite, site},
      // A name that is UTF-8 alone is respelt in a path that is not.
      {"d:\\" + kSource + "\\" + kHome + ".txt", drives.str() + "/d/源/首页.txt"},
      {"d:\\" + kSource + "\\" + kHome + "\\A.TXT", drives.str() + "/d/源/首页/A.TXT"},
      {"d:\\" + kSource + "\\a.txt", drives.str() + "/d/" + kSource + "/a.txt"},
      // Missing both ways: what is created is named in UTF-8.
      {gbSite + "\\" + kOut + "\\" + kHome + ".html", site + "/输出/首页.html"},
      {"d:\\" + kOut + "\\a.txt", drives.str() + "/d/输出/a.txt"},
      // Not GB18030 either: as written.
      {gbSite + "\\\xff\xfe.html", site + "/\xff\xfe.html"},
      // A second byte 0x5C is a separator to the lookup: 乗 cut in two is no name of its.
      {gbSite + "\\\x81\\.html", site + "/\x81/.html"},
  };
  for (const auto& [script, host] : cases) {
    EXPECT_EQ(hostPath(hostFiles(), script), host) << script;
    HostPaths paths(hostFiles());
    EXPECT_EQ(paths.find(script), host) << script;
    // Through the directories kept by the first lookup.
    EXPECT_EQ(paths.find(script), host) << script;
  }
}

TEST_F(Gb18030PathTest, BytesThatNameAFileWinOverTheirSpelling) {
  writeFile(site + "/" + kHome + ".html", "raw");
  ConvertedNames converted;
  EXPECT_EQ(hostPath(hostFiles(), "d:\\站点\\" + kHome + ".html", nullptr, &converted),
            site + "/" + kHome + ".html");
  EXPECT_EQ(converted.first(), "");
  EXPECT_EQ(findEntry(hostFiles(), site, kHome + ".html"), site + "/" + kHome + ".html");
}

TEST_F(Gb18030PathTest, TellsTheFirstPathFoundThroughItsSpelling) {
  HostPaths paths(hostFiles());
  paths.find("d:\\" + kOut + "\\a.txt");  // missing: not found so
  paths.find("d:\\\xff\xfe");
  EXPECT_EQ(paths.converted().first(), "");
  paths.find("d:\\" + kSite + "\\" + kHome + ".html");
  paths.find("d:\\" + kSite);
  EXPECT_EQ(paths.converted().first(), "d:\\站点\\首页.html");
  paths.forget();
  EXPECT_EQ(paths.converted().first(), "d:\\站点\\首页.html");
}

}  // namespace
}  // namespace tamblo
