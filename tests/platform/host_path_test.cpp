#include "host_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "directory_cache.h"
#include "fake_files.h"
#include "host_files.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

using test::hostFiles;

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;
using test::writeFile;

// The order of the fields matters: drives must exist before env and root take its path, and it is
// destroyed after them.
class HostPathTest : public ::testing::Test {
 protected:
  TempDir drives;
  ScopedEnv env{"TAMBLO_DRIVES", drives.str()};
  std::string root = drives.str();
};

TEST_F(HostPathTest, MapsDrivesSeparatorsAndDotDot) {
  fs::create_directories(drives.path() / "d" / "site" / "old");
  const std::pair<const char*, std::string> cases[] = {
      {"d:\\site\\old", root + "/d/site/old"},
      {"D:/site/old/", root + "/d/site/old"},
      {"d:\\site\\\\old\\new.htm", root + "/d/site/old/new.htm"},
      {"d:site", root + "/d/site"},
      {"e:\\nowhere\\x", root + "/e/nowhere/x"},
      {"/abs/path\\x", "/abs/path/x"},
      // A rooted path without a drive is on drive c; a second separator makes it a
      // network path, which names nothing. Two slashes are a host path still.
      {"\\abs", root + "/c/abs"},
      {"\\", root + "/c"},
      {"\\..\\x", root + "/c/x"},
      {"\\a/b", root + "/c/a/b"},
      {"\\\\server\\share\\a.txt", ""},
      {"\\/server/share", ""},
      {"\\\\", ""},
      {"//x/y", "/x/y"},
      {"/\\x", "/x"},
      {"rel\\a.txt", "rel/a.txt"},
      {"", ""},
      // `..` stops at a drive's root.
      {"d:\\..\\outside", root + "/d/outside"},
      {"d:\\..\\..\\..\\x", root + "/d/x"},
      {"d:\\site\\..\\..\\x", root + "/d/x"},
      {"d:\\site\\.\\a\\..\\b", root + "/d/site/b"},
      {"c:\\..", root + "/c"},
      {"d:..\\x", root + "/d/x"},
      // Host paths take `..` as the host does.
      {"rel\\..\\x", "rel/../x"},
      {"/srv/site/../x", "/srv/site/../x"},
  };
  for (const auto& [script, host] : cases) {
    EXPECT_EQ(hostPath(hostFiles(), script), host) << script;
    EXPECT_EQ(hostPathAsWritten(hostFiles(), script), host) << script;
  }
}

TEST_F(HostPathTest, OnlyDriveCIsMadeOnFirstUse) {
  fs::create_directories(drives.path() / "d");
  EXPECT_FALSE(onMissingDrive("d:\\x"));
  EXPECT_FALSE(onMissingDrive("c:\\x"));
  EXPECT_TRUE(onMissingDrive("q:\\out\\a.txt"));
  EXPECT_TRUE(onMissingDrive("Q:a.txt"));
  EXPECT_FALSE(onMissingDrive("rel\\q:"));
  hostPath(hostFiles(), "q:\\out\\a.txt");
  EXPECT_FALSE(fs::exists(drives.path() / "q"));
  EXPECT_NE(missingDriveHint("q:\\out").find(root + "/q"), std::string::npos);
}

TEST(IsNetworkPath, TakesABackslashAndASecondSeparator) {
  for (const char* path : {"\\\\server\\share", "\\\\server", "\\/x", "\\\\"})
    EXPECT_TRUE(isNetworkPath(path)) << path;
  for (const char* path : {"\\x", "\\", "//server/share", "/\\x", "c:\\\\x", "a\\\\b", ""})
    EXPECT_FALSE(isNetworkPath(path)) << path;
}

TEST(IsWindowsFileName, RefusesNamesEndingInADotOrBlank) {
  // Windows drops such ends: `a.` would name `a`, and `...` nothing.
  for (const char* name : {"a.txt", "a..b", ".profile", " lead", "a.b c"})
    EXPECT_TRUE(isWindowsFileName(name)) << name;
  for (const char* name : {"...", "a.", "b ", "a. .", "", "..", "a|b", "a*"})
    EXPECT_FALSE(isWindowsFileName(name)) << name;
  // New names may end so; the copy drops the ends itself.
  EXPECT_TRUE(isWindowsName("a.", true));
  EXPECT_TRUE(isWindowsName("*.", true));
}

TEST(IsWindowsName, RefusesSeparatorsReservedCharactersAndControlBytes) {
  for (const char* name : {"a.txt", "it's & $x;.txt", "x y", "\xe4.txt", "a..b"})
    EXPECT_TRUE(isWindowsName(name)) << name;
  for (const char* name : {"", ".", "..", "a\\b", "a/b", "c:x", "\"q\"", "a<b", "a>b", "a|b", "a*",
                           "a?", "tab\there", "line\nend", "\x1f"}) {
    EXPECT_FALSE(isWindowsName(name)) << name;
  }
  // The second argument lets wildcards through; separators are still refused.
  EXPECT_TRUE(isWindowsName("a*.bak", true));
  EXPECT_FALSE(isWindowsName("..\\*.bak", true));
}

// Kept directories are read once for all the names looked for in them; one that cannot
// be read leaves names as written.
TEST_F(HostPathTest, KeptDirectoriesAreReadOnce) {
  for (int i = 0; i < 50; ++i)
    writeFile(drives.path() / "d" / "Site" / ("Page" + std::to_string(i) + ".HTM"), "x");
  test::FakeFiles files;
  DirectoryNames kept(files);
  for (int i = 0; i < 50; ++i) {
    const std::string name = "page" + std::to_string(i) + ".htm";
    EXPECT_EQ(hostPath(files, "d:\\site\\" + name, &kept),
              root + "/d/Site/Page" + std::to_string(i) + ".HTM");
  }
  EXPECT_EQ(files.count(test::FakeFiles::Call::forEachEntry), 2);  // d: and d:\Site

  files.fail(test::FakeFiles::Call::forEachEntry, "Site", EACCES);
  DirectoryNames unread(files);
  EXPECT_EQ(hostPath(files, "d:\\Site\\page1.htm", &unread), root + "/d/Site/page1.htm");
}

TEST_F(HostPathTest, CreatesDriveCOnFirstUse) {
  EXPECT_FALSE(fs::exists(drives.path() / "c"));
  EXPECT_EQ(hostPath(hostFiles(), "C:\\temp\\new\\temp.txt"), root + "/c/temp/new/temp.txt");
  EXPECT_TRUE(fs::is_directory(drives.path() / "c"));
  EXPECT_FALSE(fs::exists(drives.path() / "c" / "temp"));
}

TEST_F(HostPathTest, FindsNamesRegardlessOfCase) {
  writeFile(drives.path() / "d" / "Site" / "Index.HTM", "x");
  writeFile(drives.path() / "d" / "Site" / "index.htm", "y");  // exact match wins
  writeFile(drives.path() / "d" / "Site" / "ABOUT.htm", "z");
  writeFile(drives.path() / "d" / "Site" / "About.htm", "z");
  // Without kept directories, then with them: once while they are read, once from memory.
  DirectoryNames kept(hostFiles());
  for (DirectoryNames* names : {static_cast<DirectoryNames*>(nullptr), &kept, &kept}) {
    EXPECT_EQ(hostPath(hostFiles(), "D:\\SITE\\index.htm", names), root + "/d/Site/index.htm");
    EXPECT_EQ(hostPath(hostFiles(), "d:\\site\\INDEX.HTM", names), root + "/d/Site/Index.HTM");
    EXPECT_EQ(hostPath(hostFiles(), "d:\\Site\\INDEX.HTM", names), root + "/d/Site/Index.HTM");
    EXPECT_EQ(hostPath(hostFiles(), "d:\\Site\\index.htm", names), root + "/d/Site/index.htm");
    // Several case variants: the first in byte order.
    EXPECT_EQ(hostPath(hostFiles(), "d:\\site\\about.HTM", names), root + "/d/Site/ABOUT.htm");
    EXPECT_EQ(hostPath(hostFiles(), "d:\\Site\\about.HTM", names), root + "/d/Site/ABOUT.htm");
    EXPECT_EQ(hostPath(hostFiles(), "d:\\Site\\About.htm", names), root + "/d/Site/About.htm");
    // Missing components keep the case they were written with.
    EXPECT_EQ(hostPath(hostFiles(), "d:\\site\\New\\Sub", names), root + "/d/Site/New/Sub");
  }
  EXPECT_TRUE(kept.knows(root + "/d/Site"));
}

TEST_F(HostPathTest, KeptDirectoriesLearnWhatTheirOwnerCreates) {
  fs::create_directories(drives.path() / "d" / "Site");
  DirectoryNames names(hostFiles());
  EXPECT_EQ(hostPath(hostFiles(), "d:\\site\\New.txt", &names), root + "/d/Site/New.txt");
  EXPECT_EQ(hostPath(hostFiles(), "d:\\Site\\New.txt", &names), root + "/d/Site/New.txt");
  writeFile(drives.path() / "d" / "Site" / "New.txt", "x");
  names.added(root + "/d/Site/New.txt");
  EXPECT_EQ(hostPath(hostFiles(), "d:\\Site\\NEW.TXT", &names), root + "/d/Site/New.txt");
  // What others create meanwhile stays unseen until the kept names are forgotten.
  writeFile(drives.path() / "d" / "Site" / "Other.txt", "y");
  EXPECT_EQ(hostPath(hostFiles(), "d:\\Site\\other.txt", &names), root + "/d/Site/other.txt");
  names.clear();
  EXPECT_EQ(hostPath(hostFiles(), "d:\\Site\\other.txt", &names), root + "/d/Site/Other.txt");
}

TEST_F(HostPathTest, KeptDirectoriesTellMissingNamesOnlyOnceRead) {
  writeFile(drives.path() / "d" / "Site" / "Index.HTM", "x");
  DirectoryNames names(hostFiles());
  const std::string site = root + "/d/Site";
  EXPECT_FALSE(names.lacks(site, "new.htm"));  // not read: unknown
  EXPECT_EQ(hostPath(hostFiles(), "d:\\site\\new.htm", &names), site + "/new.htm");
  EXPECT_TRUE(names.lacks(site, "new.htm"));
  EXPECT_FALSE(names.lacks(site, "index.htm"));  // there in another case
  names.added(site + "/new.htm");
  EXPECT_FALSE(names.lacks(site, "NEW.HTM"));
  names.clear();
  EXPECT_FALSE(names.lacks(site, "other.htm"));
}

// A directory made where its read parent held nothing of its name is known empty: the
// names looked up in it ask nothing of the system. One found there already is not.
TEST_F(HostPathTest, KeptDirectoriesKnowTheOnesTheirOwnerMadeEmpty) {
  writeFile(drives.path() / "d" / "Site" / "Old" / "Page.htm", "x");
  test::FakeFiles files;
  DirectoryNames names(files);
  const std::string site = root + "/d/Site";
  EXPECT_EQ(hostPath(files, "d:\\Site\\New\\a.htm", &names), site + "/New/a.htm");
  fs::create_directories(drives.path() / "d" / "Site" / "New");
  names.madeDirectory(site + "/New");
  names.madeDirectory(site + "/Old");  // there when Site was read
  const int reads = files.count(test::FakeFiles::Call::forEachEntry);
  const int looks = files.count(test::FakeFiles::Call::status);
  EXPECT_TRUE(names.lacks(site + "/New", "a.htm"));
  EXPECT_EQ(hostPath(files, "d:\\Site\\New\\A.HTM", &names), site + "/New/A.HTM");
  EXPECT_EQ(files.count(test::FakeFiles::Call::forEachEntry), reads);
  EXPECT_EQ(files.count(test::FakeFiles::Call::status), looks);
  EXPECT_FALSE(names.knows(site + "/Old"));
  EXPECT_EQ(hostPath(files, "d:\\site\\old\\page.HTM", &names), site + "/Old/Page.htm");
}

TEST_F(HostPathTest, FindsOneEntryOfADirectory) {
  std::string site = root + "/d/Site";
  writeFile(drives.path() / "d" / "Site" / "Index.HTM", "x");
  writeFile(drives.path() / "d" / "Site" / "a\\b", "y");
  EXPECT_EQ(findEntry(hostFiles(), site, "index.htm"), site + "/Index.HTM");
  EXPECT_EQ(findEntry(hostFiles(), site, "Index.HTM"), site + "/Index.HTM");
  EXPECT_EQ(findEntry(hostFiles(), site, "A\\B"), site + "/a\\b");  // one name, not a path
  EXPECT_EQ(findEntry(hostFiles(), site, "New.htm"), site + "/New.htm");
  EXPECT_EQ(findEntry(hostFiles(), site + "/missing", "x"), site + "/missing/x");
}

TEST(HostPathDefaults, DrivesLiveUnderTheUserDataDirectory) {
  TempDir home;
  ScopedEnv noDrives("TAMBLO_DRIVES", "");
  {
    // The inner scope ends this setting before the fallback to HOME is checked.
    ScopedEnv data("XDG_DATA_HOME", home.str() + "/data");
    EXPECT_EQ(drivesRoot(), home.str() + "/data/tamblo/drives");
  }
  ScopedEnv noData("XDG_DATA_HOME", "");
  ScopedEnv homeEnv("HOME", home.str());
  EXPECT_EQ(drivesRoot(), home.str() + "/.local/share/tamblo/drives");
}

}  // namespace
}  // namespace tamblo
