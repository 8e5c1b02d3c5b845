// On Windows cmd.exe carries out the listing and the copy; these tests check the effects
// the interpreter relies on. Wine's cmd.exe lacks some of them (wildcard destinations,
// the listing's matching and order), and those tests skip themselves there.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "command.h"
#include "host_files.h"
#include "temp_dir.h"
#include "wine.h"

namespace tamblo::cmd {
namespace {

using test::hostFiles;

namespace fs = std::filesystem;
using test::readFile;
using test::runningUnderWine;
using test::TempDir;
using test::writeFile;

std::set<std::string> namesIn(const fs::path& directory) {
  // A set, because directory_iterator gives entries in no fixed order. Subdirectories count as
  // well, so a comparison with the whole set shows a stray entry of either kind.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// The short form of a path: the list file is not quoted on the command line, so its path
// must hold no blanks, as the interpreter's own c:\temp\old\myCopyTemp.txt holds none.
std::string shortPath(const std::string& path) {
  char buffer[MAX_PATH];
  // On success the count leaves out the closing NUL; when the buffer is too small it is the size
  // needed, so comparing with sizeof buffer tells the two apart. 0 means the call failed, and then
  // the path is used as it came.
  DWORD n = ::GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : path;
}

// Runs a command; true when it did not fail.
template <typename Command>
bool ran(const Command& command) {
  std::string err;
  return run(hostFiles(), command, &err);
}

class CmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(in);
    fs::create_directories(out);
  }

  // Members are built in the order declared: root makes the directory, base then asks for its
  // short form, which Windows gives for a path that exists, and the other paths start with base.
  TempDir root;
  std::string base = shortPath(root.str());
  std::string in = base + "\\in";
  std::string out = base + "\\out";
  std::string list = base + "\\list.txt";
};

using CopyTest = CmdTest;

TEST_F(CopyTest, CopiesExactBytesOverAnExistingFile) {
  const std::string bytes("line\r\nlone\rcr\x1a\0after\n\xff", 24);
  writeFile(in + "\\a.txt", bytes);
  // Longer than the new content, so a copy that wrote over the old bytes without cutting the file
  // would leave a tail of o's.
  writeFile(out + "\\a.txt", std::string(10000, 'o'));
  EXPECT_TRUE(ran(Copy{in + "\\a.txt", out + "\\a.txt"}));
  EXPECT_EQ(readFile(out + "\\a.txt"), bytes);

  // The copy-back of the block transplant: unquoted source, destination with blanks.
  EXPECT_TRUE(ran(Copy{in + "\\a.txt", out + "\\my copy.txt", false}));
  EXPECT_EQ(readFile(out + "\\my copy.txt"), bytes);

  writeFile(in + "\\empty.txt", "");
  EXPECT_TRUE(ran(Copy{in + "\\empty.txt", out + "\\e.txt"}));
  EXPECT_TRUE(fs::exists(out + "\\e.txt"));
  EXPECT_EQ(namesIn(out), (std::set<std::string>{"a.txt", "e.txt", "my copy.txt"}));
}

TEST_F(CopyTest, CopiesIntoADestinationDirectory) {
  writeFile(in + "\\a.txt", "new");
  for (const std::string& destination : {out, out + "\\", out + "/"}) {
    // Removed each round, so that the text read below was put there by this form of the
    // destination and not by the one before.
    fs::remove(out + "\\a.txt");
    EXPECT_TRUE(ran(Copy{in + "\\a.txt", destination}));
    EXPECT_EQ(readFile(out + "\\a.txt"), "new") << destination;
  }
}

TEST_F(CopyTest, FailuresLeaveTheDestinationAlone) {
  writeFile(in + "\\a.txt", "source");
  EXPECT_FALSE(ran(Copy{in + "\\none.txt", out + "\\none.txt"}));
  EXPECT_FALSE(ran(Copy{in + "\\a.txt", base + "\\nowhere\\a.txt"}));
  // A failed copy may leave neither an empty file in out nor a newly made directory.
  EXPECT_EQ(namesIn(out), std::set<std::string>{});
  EXPECT_FALSE(fs::exists(base + "\\nowhere"));
  EXPECT_EQ(readFile(in + "\\a.txt"), "source");
}

TEST_F(CopyTest, WildcardDestinationsTakeTheSourceName) {
  if (runningUnderWine())
    GTEST_SKIP() << "under Wine: its copy refuses every wildcard destination (\"Invalid name.\")";
  struct Case {
    const char* source;
    const char* destination;
    const char* created;
  };
  // The literal characters before a star replace as many of the source name, and the star takes
  // what follows. With abc.txt, `d*` puts d in place of a and keeps the rest: dbc.txt. With
  // block--samsung.txt, the four letters of list replace bloc, and the star goes on from k.
  const Case cases[] = {
      {"a.txt", "a*.bak", "a.bak"},
      {"Notes.TXT", "Notes*.bak", "Notes.bak"},
      {"my file.txt", "my file*.bak", "my file.bak"},
      {"report.txt", "*.doc", "report.doc"},
      {"abc.txt", "d*", "dbc.txt"},
      {"block--samsung.txt", "list*.txt", "listk--samsung.txt"},
  };
  std::set<std::string> expected;
  for (const Case& c : cases) {
    // Each source holds its own name, so the content read back shows which file arrived.
    writeFile(in + "\\" + c.source, c.source);
    EXPECT_TRUE(ran(Copy{in + "\\" + c.source, out + "\\" + c.destination}));
    EXPECT_EQ(readFile(out + "\\" + c.created), c.source) << c.destination;
    expected.insert(c.created);
  }
  EXPECT_EQ(namesIn(out), expected);
}

using ListingTest = CmdTest;

TEST_F(ListingTest, ListsBareNamesOfFilesWithCrLf) {
  for (const char* name : {"a.txt", "B.TXT", "d.txt.bak", "notes"})
    writeFile(in + "\\" + name, "x");
  fs::create_directories(in + "\\sub.txt");
  EXPECT_TRUE(ran(Listing{in, "*.txt", list}));
  std::string listed = readFile(list);
  // The order is left open here, so each line is searched for. The size check then rules out the
  // rest: two lines of 7 bytes make 14, which leaves no room for d.txt.bak, notes or sub.txt.
  for (const char* name : {"a.txt\r\n", "B.TXT\r\n"})
    EXPECT_NE(listed.find(name), std::string::npos) << name;
  // A directory is no file to copy.
  EXPECT_EQ(listed.size(), std::string("a.txt\r\nB.TXT\r\n").size()) << listed;
}

TEST_F(ListingTest, EmptiesTheListWhenNothingMatches) {
  writeFile(in + "\\a.txt", "x");
  // A directory that is not there is treated like one with no match: the command succeeds and the
  // stale list is emptied.
  for (const std::string& directory : {in, base + "\\nowhere"}) {
    writeFile(list, "stale\r\n");
    EXPECT_TRUE(ran(Listing{directory, "*.none", list}));
    EXPECT_TRUE(fs::exists(list)) << directory;
    EXPECT_EQ(readFile(list), "") << directory;
  }
}

TEST_F(ListingTest, ListsInTheFileSystemsOrder) {
  if (runningUnderWine())
    GTEST_SKIP() << "under Wine: its dir sorts names folded to lower case, not in NTFS order";
  for (const char* name : {"zeta.txt", "_u.txt", "B.TXT", "a.txt", "Alpha.txt"})
    writeFile(in + "\\" + name, "x");
  EXPECT_TRUE(ran(Listing{in, "*.txt", list}));
  // NTFS compares names in upper case, where `_` (0x5F) comes after `Z` (0x5A). Folded to lower
  // case it would come before `a` (0x61), and _u.txt would be first.
  EXPECT_EQ(readFile(list), "a.txt\r\nAlpha.txt\r\nB.TXT\r\nzeta.txt\r\n_u.txt\r\n");
}

TEST_F(ListingTest, MatchesByTheLongNameRules) {
  if (runningUnderWine())
    GTEST_SKIP() << "under Wine: its dir matches ? and *. otherwise than Windows";
  for (const char* name : {"a.txt", "ab.txt", "ab", "ac"})
    writeFile(in + "\\" + name, "x");
  // A `?` right before the dot may stand for nothing, so `a?.txt` takes a.txt too; in the middle
  // of `a?c` it needs a character, so ac does not match. `*.` takes names without an extension.
  const std::pair<const char*, const char*> cases[] = {
      {"a?.txt", "a.txt\r\nab.txt\r\n"},
      {"a?c", ""},
      {"*.", "ab\r\nac\r\n"},
  };
  for (const auto& [pattern, expected] : cases) {
    EXPECT_TRUE(ran(Listing{in, pattern, list}));
    EXPECT_EQ(readFile(list), expected) << pattern;
  }
}

}  // namespace
}  // namespace tamblo::cmd
