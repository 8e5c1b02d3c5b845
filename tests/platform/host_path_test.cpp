#include "host_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace tamblo {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;
using test::writeFile;

class HostPathTest : public ::testing::Test {
 protected:
  TempDir drives;
  ScopedEnv env{"TAMBLO_DRIVES", drives.str()};
  std::string root = drives.str();
};

TEST_F(HostPathTest, MapsDrivesAndSeparators) {
  fs::create_directories(drives.path() / "d" / "site" / "old");
  const std::pair<const char*, std::string> cases[] = {
      {"d:\\site\\old", root + "/d/site/old"},
      {"D:/site/old/", root + "/d/site/old"},
      {"d:\\site\\\\old\\new.htm", root + "/d/site/old/new.htm"},
      {"d:site", root + "/d/site"},
      {"e:\\nowhere\\x", root + "/e/nowhere/x"},
      {"/abs/path\\x", "/abs/path/x"},
      {"\\abs", "/abs"},
      {"rel\\a.txt", "rel/a.txt"},
      {"", ""},
  };
  for (const auto& [script, host] : cases) EXPECT_EQ(hostPath(script), host) << script;
}

TEST_F(HostPathTest, CreatesDriveCOnFirstUse) {
  EXPECT_FALSE(fs::exists(drives.path() / "c"));
  EXPECT_EQ(hostPath("C:\\temp\\new\\temp.txt"), root + "/c/temp/new/temp.txt");
  EXPECT_TRUE(fs::is_directory(drives.path() / "c"));
  EXPECT_FALSE(fs::exists(drives.path() / "c" / "temp"));
}

TEST_F(HostPathTest, FindsNamesRegardlessOfCase) {
  writeFile(drives.path() / "d" / "Site" / "Index.HTM", "x");
  writeFile(drives.path() / "d" / "Site" / "index.htm", "y");  // exact match wins
  writeFile(drives.path() / "d" / "Site" / "ABOUT.htm", "z");
  writeFile(drives.path() / "d" / "Site" / "About.htm", "z");
  EXPECT_EQ(hostPath("D:\\SITE\\index.htm"), root + "/d/Site/index.htm");
  EXPECT_EQ(hostPath("d:\\site\\INDEX.HTM"), root + "/d/Site/Index.HTM");
  // Several case variants: the first in byte order.
  EXPECT_EQ(hostPath("d:\\site\\about.HTM"), root + "/d/Site/ABOUT.htm");
  // Missing components keep the case they were written with.
  EXPECT_EQ(hostPath("d:\\site\\New\\Sub"), root + "/d/Site/New/Sub");
}

TEST_F(HostPathTest, FindsOneEntryOfADirectory) {
  std::string site = root + "/d/Site";
  writeFile(drives.path() / "d" / "Site" / "Index.HTM", "x");
  writeFile(drives.path() / "d" / "Site" / "a\\b", "y");
  EXPECT_EQ(findEntry(site, "index.htm"), site + "/Index.HTM");
  EXPECT_EQ(findEntry(site, "Index.HTM"), site + "/Index.HTM");
  EXPECT_EQ(findEntry(site, "A\\B"), site + "/a\\b");  // one name, not a path
  EXPECT_EQ(findEntry(site, "New.htm"), site + "/New.htm");
  EXPECT_EQ(findEntry(site + "/missing", "x"), site + "/missing/x");
}

TEST(HostPathDefaults, DrivesLiveUnderTheUserDataDirectory) {
  TempDir home;
  ScopedEnv noDrives("TAMBLO_DRIVES", "");
  {
    ScopedEnv data("XDG_DATA_HOME", home.str() + "/data");
    EXPECT_EQ(drivesRoot(), home.str() + "/data/tamblo/drives");
  }
  ScopedEnv noData("XDG_DATA_HOME", "");
  ScopedEnv homeEnv("HOME", home.str());
  EXPECT_EQ(drivesRoot(), home.str() + "/.local/share/tamblo/drives");
}

TEST(SameNameIgnoringCase, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(sameNameIgnoringCase("Notes.TXT", "notes.txt"));
  EXPECT_FALSE(sameNameIgnoringCase("a@", "a`"));
  EXPECT_FALSE(sameNameIgnoringCase("\xe4", "\xc4"));
  EXPECT_FALSE(sameNameIgnoringCase("ab", "abc"));
}

}  // namespace
}  // namespace tamblo
