/*
 * Runs the listing and the copy on the host's own file system and checks that they keep to Windows
 * rules for drive paths, letter case, wildcards, name order and messages. The fixture lays out
 * drives c and d as subdirectories of a temporary directory, which it names in TAMBLO_DRIVES.
 * Tests prepare files through host paths, run a command on Windows paths, and then compare the
 * printed text, the verdict and the failure text before reading the tree again through host paths.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "command.h"
#include "host_files.h"
#include "temp_dir.h"

namespace tamblo::cmd {
namespace {

using test::hostFiles;

namespace fs = std::filesystem;
using test::readFile;
using test::ScopedEnv;
using test::TempDir;
using test::writeFile;

constexpr const char* kCopied = "        1 file(s) copied.\n";
constexpr const char* kNotCopied = "        0 file(s) copied.\n";
constexpr const char* kListFile = "c:\\temp\\old\\myCopyTemp.txt";

// The printed text and the failure text are kept apart because their wording differs: for one
// missing directory, err holds the bare system message with a line end, while failure also names
// the command and its path and has no line end.
struct Output {
  std::string out;
  std::string err;
  bool done = false;
  std::string failure;  // what the interpreter says of a command that failed
};

// Both captures are fetched before returning, since googletest allows one capture per stream at a
// time and the next call would abort on one left open.
template <typename Command>
Output runCaptured(const Command& command) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Output output;
  output.done = run(hostFiles(), command, &output.failure);
  output.out = ::testing::internal::GetCapturedStdout();
  output.err = ::testing::internal::GetCapturedStderr();
  return output;
}

// Does not descend: a subdirectory counts as one name. Being a set, the result does not depend on
// the order in which the host gives entries.
std::set<std::string> namesIn(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Drive d holds the directories `in` and `out`; drive c the listing's scratch directory.
class HostCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(in);
    fs::create_directories(out);
    // The listing does not make this directory itself; without it the command fails, as
    // WritesNothingWithoutTheListDirectory shows.
    fs::create_directories(list.parent_path());
  }

  // The command writes the list under its Windows path kListFile, and the tests read it back under
  // the host path `list`; both lead to the same file below `drives`.
  Output listing(const std::string& directory, const std::string& pattern) {
    return runCaptured(Listing{directory, pattern, kListFile});
  }

  // Has to come first: env, in, out and list are all set from it. Destruction runs the other way,
  // so env goes before the directory it names.
  TempDir drives;
  ScopedEnv env{"TAMBLO_DRIVES", drives.str()};
  fs::path in = drives.path() / "d" / "in";
  fs::path out = drives.path() / "d" / "out";
  fs::path list = drives.path() / "c" / "temp" / "old" / "myCopyTemp.txt";
};

using ListingTest = HostCommandTest;

TEST_F(ListingTest, ListsMatchingEntriesInOrderWithCrLf) {
  // Chosen around the edges of `*.txt`: B.TXT matches whatever its letter case, while d.txt.bak,
  // c.txte and a.txt1 contain .txt without ending in it.
  for (const char* name : {"zeta.txt", "_u.txt", "B.TXT", "a.txt", "Alpha.txt", "my file.txt",
                           ".hidden.txt", "d.txt.bak", "c.txte", "a.txt1", "notes"}) {
    writeFile(in / name, "x");
  }
  fs::create_directories(in / "sub.txt");
  fs::create_directories(in / "other");
#ifdef _WIN32
  const std::string links;
#else
  // Named like a match but leading to a directory, so a listing that went by the name, or by the
  // link without following it, would show it.
  fs::create_directory_symlink("other", in / "linked.txt");
  fs::create_symlink("a.txt", in / "link to a.txt");
  const std::string links = "link to a.txt\r\n";
#endif

  Output output = listing("D:\\in", "*.txt");
  // Files only, links to files among them, dot-files too; `_` sorts after the letters.
  EXPECT_EQ(readFile(list), ".hidden.txt\r\na.txt\r\nAlpha.txt\r\nB.TXT\r\n" + links +
                                "my file.txt\r\nzeta.txt\r\n_u.txt\r\n");
  EXPECT_EQ(output.err, "");
  EXPECT_EQ(output.out, "");

  // Other letter case, a closing separator and forward slashes all reach the same directory. `*.`
  // takes names without a dot, which leaves notes; `other` has none either but is a directory.
  listing("d:\\IN\\", "*.");
  EXPECT_EQ(readFile(list), "notes\r\n");
  listing("d:/in", "A*");
  EXPECT_EQ(readFile(list), "a.txt\r\na.txt1\r\nAlpha.txt\r\n");
}

TEST_F(ListingTest, TakesThePatternWholeWithoutItsQuotes) {
  for (const char* name : {"my file.txt", "file.txt", "my", "a.txt"})
    writeFile(in / name, "x");
  // Quotes are dropped wherever they stand and the rest is one pattern. `my" "file.txt` becomes my
  // file.txt; `"*.txt",my` becomes `*.txt,my`, which would need a name ending in that; `""`
  // becomes empty, which lists every file.
  const std::pair<const char*, const char*> cases[] = {
      {"\"*file.txt\"", "file.txt\r\nmy file.txt\r\n"},
      {"\"my file.txt\"", "my file.txt\r\n"},
      {"\"my file.txt", "my file.txt\r\n"},  // an odd number of quotes changes nothing
      {"my\" \"file.txt", "my file.txt\r\n"},
      {"\"*.txt\",my", ""},  // no list of patterns: nothing matches this one
      {"\"\"", "a.txt\r\nfile.txt\r\nmy\r\nmy file.txt\r\n"},
  };
  for (const auto& [pattern, expected] : cases) {
    writeFile(list, "stale\r\n");
    Output output = listing("D:\\in", pattern);
    EXPECT_EQ(readFile(list), expected) << pattern;
    // The first character of an empty string is its closing NUL, so the message is expected just
    // in the cases that list nothing.
    EXPECT_EQ(output.err, *expected ? "" : "File Not Found\n") << pattern;
  }
}

TEST_F(ListingTest, ListsWhatANamedDirectoryHolds) {
  writeFile(in / "sub" / "x.txt", "x");
  writeFile(in / "sub" / "Y.txt", "y");
  writeFile(in / "sub" / "z.log", "z");
  writeFile(in / "top.log", "t");
  // A pattern may carry a directory of its own, taken from D:\in. SUB names the directory sub and
  // so lists all its files, `sub\*.txt` matches within it, and `.` is D:\in itself, where top.log
  // is the one file beside the directory.
  const std::pair<const char*, const char*> cases[] = {
      {"SUB", "x.txt\r\nY.txt\r\nz.log\r\n"},
      {"sub\\*.txt", "x.txt\r\nY.txt\r\n"},
      {"\"sub/x*\"", "x.txt\r\n"},
      {".", "top.log\r\n"},
  };
  for (const auto& [pattern, expected] : cases) {
    listing("D:\\in", pattern);
    EXPECT_EQ(readFile(list), expected) << pattern;
  }
}

TEST_F(ListingTest, EmptiesTheListWhenNothingMatches) {
  writeFile(in / "a.txt", "x");
  fs::create_directories(in / "empty");
  // Nothing to list is no failure; a directory that is not there is.
  const char* pathNotFound = "The system cannot find the path specified.";
  // An empty directory, like a pattern without a match, gives a message and still counts as done.
  // `a.txt\*` fails like a missing directory, because a.txt is a file and cannot hold anything.
  const struct {
    std::string pattern;
    std::string message;
    bool done;
  } cases[] = {
      {"*.none", "File Not Found\n", true},
      {"a?c", "File Not Found\n", true},
      {"empty", "File Not Found\n", true},
      {"nowhere\\*.txt", std::string(pathNotFound) + "\n", false},
      {"a.txt\\*", std::string(pathNotFound) + "\n", false},
  };
  for (const auto& c : cases) {
    writeFile(list, "stale\r\n");
    Output output = listing("D:\\in", c.pattern);
    EXPECT_TRUE(fs::exists(list)) << c.pattern;
    EXPECT_EQ(readFile(list), "") << c.pattern;
    EXPECT_EQ(output.err, c.message) << c.pattern;
    EXPECT_EQ(output.out, "") << c.pattern;
    EXPECT_EQ(output.done, c.done) << c.pattern;
    // The failure names the directory the command was given, D:\in, even where the missing part
    // came from the pattern.
    EXPECT_EQ(output.failure, c.done ? "" : "list D:\\in failed: " + std::string(pathNotFound))
        << c.pattern;
  }
  // No directory stands for drive E. The list has to be emptied even on this failure, or whoever
  // reads it next would work from the names of an earlier listing.
  writeFile(list, "stale\r\n");
  Output missing = listing("E:\\in", "*");
  EXPECT_EQ(missing.err, std::string(pathNotFound) + "\n");
  EXPECT_EQ(missing.failure, "list E:\\in failed: " + std::string(pathNotFound));
  EXPECT_EQ(readFile(list), "");
}

TEST_F(ListingTest, WritesNothingWithoutTheListDirectory) {
  writeFile(in / "a.txt", "x");
  // Takes away the place for the list and leaves the source as it is, so the failure speaks of
  // opening the list file and not of listing D:\in.
  fs::remove_all(list.parent_path());
  Output output = listing("D:\\in", "*");
  EXPECT_FALSE(fs::exists(list));
  EXPECT_EQ(output.err, "The system cannot find the path specified.\n");
  EXPECT_FALSE(output.done);
  EXPECT_EQ(output.failure, "open c:\\temp\\old\\myCopyTemp.txt failed.");
}

TEST_F(ListingTest, ListsOnlyNamesWindowsCouldHold) {
  // A name holding a line end would split; one holding a separator would be taken for a
  // path by the copy that follows.
  for (const char* name : {"a&b;$x.txt", "it's (q).txt", "it's \"q\".txt", "tab\there.txt",
                           "bad\nname.txt", "cr\rname.txt", "s*.txt", "..\\notes.txt", "sub\\a.txt",
                           "c:a.txt", "a<b>.txt", "a|b.txt", "wh?t.txt"}) {
    writeFile(in / name, "x");
  }
  // Names that Windows could not hold are passed over without making the command fail. Of the 13
  // files two remain: characters such as `&`, `;`, `$`, the single quote and parentheses are
  // allowed in Windows names.
  EXPECT_TRUE(listing("D:\\in", "*.txt").done);
  EXPECT_EQ(readFile(list), "a&b;$x.txt\r\nit's (q).txt\r\n");
}

TEST_F(ListingTest, ListsNoNameEndingInADotOrBlank) {
  // Windows drops such ends, so a copy under a name made from one would name another file.
  for (const char* name : {"...", "a.", "b ", "c.txt.", "d. ", ".e", "f g", "h..i"})
    writeFile(in / name, "x");
  EXPECT_TRUE(listing("D:\\in", "*").done);
  // Only the end of a name counts: .e keeps its leading dot, f g its inner blank and h..i its
  // inner dots.
  EXPECT_EQ(readFile(list), ".e\r\nf g\r\nh..i\r\n");
}

TEST_F(ListingTest, NeverListsAboveTheDrive) {
  writeFile(drives.path() / "d" / "top.txt", "x");
  writeFile(drives.path() / "outside.txt", "x");
  // `..` stops at the root of the drive. D:\in\..\.. goes from in to the root and stays there, so
  // top.txt is listed; outside.txt, one level higher on the host, would show up if the climb went
  // on.
  for (const char* directory : {"D:\\..", "D:\\in\\..\\..", "D:\\..\\..\\.."}) {
    EXPECT_TRUE(listing(directory, "*.txt").done) << directory;
    EXPECT_EQ(readFile(list), "top.txt\r\n") << directory;
  }
  // The same limit holds when the climb comes from the pattern: the first `..` leads from in to
  // the root and the second stays there. The directories in and out are left out, being no files.
  EXPECT_TRUE(listing("D:\\in", "..\\..").done);
  EXPECT_EQ(readFile(list), "top.txt\r\n");
}

using CopyTest = HostCommandTest;

TEST_F(CopyTest, CopiesExactBytesAndModificationTime) {
  // Sized by the literal itself: it holds a NUL.
  const char raw[] = "line\r\nlone\rcr\x1a\0after\n\xff";
  // sizeof counts the closing NUL too, hence the minus 1. The content holds what a copy in text
  // mode could change or stop at: a lone CR, 0x1A (the end mark of DOS text files), a NUL and
  // 0xFF.
  const std::string bytes(raw, sizeof raw - 1);
  writeFile(in / "a.txt", bytes);
  // 400 days back, so a destination stamped with the time of the copy cannot pass the comparison
  // below.
  auto then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(in / "a.txt", then);
  // Far longer than the source, so that old bytes left behind the new ones would show.
  writeFile(out / "a.txt", std::string(100000, 'o'));

  Output output = runCaptured(Copy{"D:\\in\\a.txt", "D:\\out\\a.txt"});
  EXPECT_EQ(output.out, kCopied);
  EXPECT_EQ(output.err, "");
  EXPECT_EQ(readFile(out / "a.txt"), bytes);
  EXPECT_EQ(fs::last_write_time(out / "a.txt"), then);
  EXPECT_EQ(namesIn(out), std::set<std::string>{"a.txt"});  // no temporary left behind

  writeFile(in / "empty.txt", "");
  EXPECT_EQ(runCaptured(Copy{"D:\\in\\empty.txt", "D:\\out\\e.txt"}).out, kCopied);
  EXPECT_TRUE(fs::exists(out / "e.txt"));
  EXPECT_EQ(fs::file_size(out / "e.txt"), 0u);
}

TEST_F(CopyTest, LargeFilesArriveWhole) {
  std::string bytes;
  // Numbered lines make every stretch of the content different, so a block that is lost, doubled
  // or out of place changes the comparison.
  for (int i = 0; bytes.size() < 3 * 1024 * 1024; ++i)
    bytes += std::to_string(i) + "\r\n";
  writeFile(in / "big.txt", bytes);
  EXPECT_EQ(runCaptured(Copy{"D:\\in\\big.txt", "D:\\out\\big.txt"}).out, kCopied);
  EXPECT_EQ(readFile(out / "big.txt"), bytes);
}

TEST_F(CopyTest, ReadsFilesThatReportNoSize) {
  // Files under /proc report a size of 0 although reading them gives text, so a copy that went by
  // the size would come out empty. The source path has no drive letter and names the host's own
  // file.
  if (!fs::exists("/proc/self/status"))
    GTEST_SKIP() << "no /proc";
  EXPECT_EQ(runCaptured(Copy{"/proc/self/status", "D:\\out\\status"}).out, kCopied);
  EXPECT_NE(readFile(out / "status").find("Name:"), std::string::npos);
}

TEST_F(CopyTest, WildcardDestinationsTakeTheSourceName) {
  struct Case {
    const char* source;
    const char* destination;
    const char* created;
  };
  const Case cases[] = {
      {"a.txt", "D:\\out\\a*.bak", "a.bak"},
      {"Notes.TXT", "D:\\out\\Notes*.bak", "Notes.bak"},
      {"a.txt.txt", "D:\\out\\a*.bak*.bak", "a.txt.bak.bak"},
      {"my file.txt", "D:\\out\\my file*.bak", "my file.bak"},
      {"abc.txt", "D:\\out\\d*", "dbc.txt"},
      {"x.log", "d:/OUT/??.", "x"},
      {"it's \"q\" & $HOME; `x`.txt", "D:\\out\\*.bak", "it's \"q\" & $HOME; `x`.bak"},
  };
  std::set<std::string> expected;
  for (const Case& c : cases) {
    writeFile(in / c.source, c.source);
    Output output = runCaptured(Copy{std::string("D:\\in\\") + c.source, c.destination});
    EXPECT_EQ(output.out, kCopied) << c.destination;
    EXPECT_EQ(output.err, "") << c.destination;
    EXPECT_EQ(readFile(out / c.created), c.source) << c.destination;
    expected.insert(c.created);
  }
  EXPECT_EQ(namesIn(out), expected);
}

TEST_F(CopyTest, CopiesIntoADestinationDirectory) {
  writeFile(in / "A.txt", "new");
  fs::create_directories(out / "Sub");
  for (const char* destination :
       {"D:\\out", "d:\\OUT\\", "d:/out/", "D:\\out\\sub", "D:\\out\\."}) {
    // Both possible places are cleared each round, so the file read below can only come from this
    // copy, in the directory it was meant for.
    fs::remove(out / "A.txt");
    fs::remove(out / "Sub" / "A.txt");
    // The command asks for a.TXT, yet the copy is called A.txt: a directory as destination takes
    // the name as it stands on the disk, not as it was typed.
    EXPECT_EQ(runCaptured(Copy{"D:\\in\\a.TXT", destination}).out, kCopied) << destination;
    bool intoSub = std::string(destination).find("sub") != std::string::npos;
    EXPECT_EQ(readFile((intoSub ? out / "Sub" : out) / "A.txt"), "new") << destination;
  }
}

TEST_F(CopyTest, ReusesAnExistingNameOfOtherLetterCase) {
  writeFile(in / "a.txt", "new");
  // All three come to a.bak apart from letter case: the star takes nothing more before the dot,
  // and the dot and blank at the end of the last one are dropped. A second file beside A.BAK would
  // show in namesIn.
  for (const char* destination : {"D:\\out\\a.bak", "D:\\out\\a*.BAK", "D:\\out\\a.bak. "}) {
    writeFile(out / "A.BAK", "old");
    EXPECT_EQ(runCaptured(Copy{"D:\\in\\a.txt", destination}).out, kCopied) << destination;
    EXPECT_EQ(namesIn(out), std::set<std::string>{"A.BAK"}) << destination;
    EXPECT_EQ(readFile(out / "A.BAK"), "new") << destination;
  }
}

TEST_F(CopyTest, KeepsTheDestinationAndItsLink) {
  writeFile(in / "a.txt", "new");
  writeFile(out / "kept.txt", "old");
  // Narrower than the bits a new file gets under the usual umask, so a copy that replaced the file
  // without carrying its permissions over would be noticed.
  fs::permissions(out / "kept.txt", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(runCaptured(Copy{"D:\\in\\a.txt", "D:\\out\\kept.txt"}).out, kCopied);
  EXPECT_EQ(readFile(out / "kept.txt"), "new");
  EXPECT_EQ(fs::status(out / "kept.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  writeFile(out / "real.txt", "old");
  // Copying to a link writes to the file it leads to: the link has to remain one, and real.txt
  // gets the new content.
  fs::create_symlink("real.txt", out / "link.txt");
  EXPECT_EQ(runCaptured(Copy{"D:\\in\\a.txt", "D:\\out\\link.txt"}).out, kCopied);
  EXPECT_TRUE(fs::is_symlink(out / "link.txt"));
  EXPECT_EQ(readFile(out / "real.txt"), "new");
}

TEST_F(CopyTest, FailuresCopyNothing) {
  writeFile(in / "a.txt", "source");
  writeFile(out / "ro.txt", "read-only");
  fs::permissions(out / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
  writeFile(out / "a.ro", "read-only");
  fs::permissions(out / "a.ro", fs::perms::owner_read);
  fs::create_directories(in / "sub");
  writeFile(in / "sub" / "inner.txt", "inner");
  // A directory bearing the source's name inside box: a copy into box would have to land on it,
  // which is refused as denied.
  fs::create_directories(out / "box" / "a.txt");
  // A second way to reach a.txt, so copying a.txt to it counts as copying a file onto itself
  // although the two paths differ.
  fs::create_symlink("a.txt", in / "alias.txt");
  // A pipe with no writer: opening it to read must not wait for one.
  ASSERT_EQ(::mkfifo((in / "pipe.txt").c_str(), 0600), 0);
  const char* fileNotFound = "The system cannot find the file specified.\n";
  const char* pathNotFound = "The system cannot find the path specified.\n";
  const char* ontoItself = "The file cannot be copied onto itself.\n";
  const char* denied = "Access is denied.\n";
  // `made` is set where the destination holds a wildcard, since the failure names the file it
  // works out to: `D:\in\a*` becomes D:\in\a.txt. In the other rows it stays null and the
  // destination is quoted as typed, even when it is a directory such as D:\in. The name `. .` in
  // the last row has nothing left once its dots and blank are dropped, hence the syntax message.
  const struct {
    const char* source;
    const char* destination;
    const char* message;
    const char* made = nullptr;  // the file the failure names, when not the destination
  } cases[] = {
      {"D:\\in\\none.txt", "D:\\out\\none.txt", fileNotFound},
      {"D:\\nowhere\\a.txt", "D:\\out\\a.txt", pathNotFound},
      {"D:\\in\\sub", "D:\\out\\sub", fileNotFound},  // no joining of the files inside
      {"D:\\in\\pipe.txt", "D:\\out\\pipe.txt", fileNotFound},
      {"D:\\in\\a.txt", "D:\\nowhere\\a.txt", pathNotFound},
      {"D:\\in\\a.txt", "D:\\out\\nowhere\\", pathNotFound},
      {"D:\\in\\a.txt", "D:\\IN\\A.TXT", ontoItself},
      {"D:\\in\\a.txt", "D:\\in", ontoItself},
      {"D:\\in\\a.txt", "D:\\in\\a*", ontoItself, "D:\\in\\a.txt"},
      {"D:\\in\\a.txt", "D:\\out\\*.ro", denied, "D:\\out\\a.ro"},
      {"D:\\in\\a.txt", "D:\\in\\alias.txt", ontoItself},
      {"D:\\in\\a.txt", "D:\\out\\ro.txt", denied},
      {"D:\\in\\a.txt", "D:\\out\\box", denied},
      {"D:\\in\\a.txt", "D:\\out\\. .",
       "The filename, directory name, or volume label syntax is incorrect.\n"},
  };
  // A copy that may share the source's data fails as any other.
  for (const bool share : {false, true}) {
    // The whole table runs twice on the same tree without a reset. That works only because a
    // failed copy changes nothing, which the checks after the loops confirm.
    for (const auto& c : cases) {
      Output output = runCaptured(Copy{c.source, c.destination, false, share});
      EXPECT_EQ(output.out, kNotCopied) << c.source << " -> " << c.destination;
      EXPECT_EQ(output.err, c.message) << c.source << " -> " << c.destination;
      EXPECT_FALSE(output.done) << c.source << " -> " << c.destination;
      std::string cause = c.message;
      // The printed message ends its line; the failure text carries the same words without the
      // line end.
      cause.pop_back();
      EXPECT_EQ(output.failure, std::string("copy ") + c.source + " to " +
                                    (c.made ? c.made : c.destination) + " failed: " + cause);
    }
  }
  EXPECT_EQ(namesIn(out), (std::set<std::string>{"ro.txt", "a.ro", "box"}));
  EXPECT_EQ(namesIn(out / "box" / "a.txt"), std::set<std::string>{});
  EXPECT_EQ(readFile(out / "ro.txt"), "read-only");
  EXPECT_EQ(namesIn(in), (std::set<std::string>{"a.txt", "alias.txt", "pipe.txt", "sub"}));
  EXPECT_EQ(readFile(in / "a.txt"), "source");
}

TEST_F(CopyTest, CopiesTheScratchFileBack) {
  writeFile(drives.path() / "c" / "temp" / "new" / "temp.txt", "block\r\n");
  writeFile(drives.path() / "d" / "work" / "App.cfg", "old\r\n");
  // The command says app.cfg while the disk has App.cfg. Reading under the disk's spelling shows
  // that the existing file was written, and not a new one beside it.
  Output output = runCaptured(Copy{"c:\\temp\\new\\temp.txt", "d:\\work\\app.cfg", false});
  EXPECT_EQ(output.out, kCopied);
  EXPECT_EQ(readFile(drives.path() / "d" / "work" / "App.cfg"), "block\r\n");
}

struct stat statOf(const fs::path& path) {
  // Zeroed, so that a failed stat marks the test as failed and still returns a defined value.
  // ASSERT_EQ would not compile here, as it needs a function returning void.
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// The copy-back shares the scratch file's data: the target, new or replaced, is a second
// name for it with the target's own permission bits, and nothing else is left behind.
TEST_F(CopyTest, ASharedCopyIsASecondNameOfTheData) {
  const fs::path scratch = drives.path() / "c" / "temp" / "new" / "temp.txt";
  // One round replaces a file that exists and has its own permissions, the other makes a new one.
  for (const char* name : {"kept.txt", "new.txt"}) {
    writeFile(scratch, "block\r\n");
    if (std::string(name) == "kept.txt") {
      writeFile(out / name, "old\r\n");
      fs::permissions(out / name, fs::perms::owner_read | fs::perms::owner_write);
    }
    Output output =
        runCaptured(Copy{"c:\\temp\\new\\temp.txt", std::string("D:\\out\\") + name, false, true});
    EXPECT_EQ(output.out, kCopied) << name;
    EXPECT_EQ(readFile(out / name), "block\r\n") << name;
    // Equal inode numbers on one file system mean two names of the same data; equal content alone
    // would also fit a plain copy.
    EXPECT_EQ(statOf(out / name).st_ino, statOf(scratch).st_ino) << name;
    // Takes away only the scratch name; the data lives on under the name in out. The next round
    // then starts with a new file, where writing the old one in place would change kept.txt as
    // well.
    fs::remove(scratch);
  }
  EXPECT_EQ(fs::status(out / "kept.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(namesIn(out), (std::set<std::string>{"kept.txt", "new.txt"}));
}

// Where the system refuses a second name (here: another file system), the bytes are copied.
TEST_F(CopyTest, ASharedCopyAcrossFileSystemsIsACopy) {
  const fs::path other = "/dev/shm";
  // A hard link cannot cross file systems, so equal device numbers would mean that the fallback is
  // not reached. The directory is checked first because statOf reports a missing path as a test
  // failure.
  if (!fs::is_directory(other) || statOf(other).st_dev == statOf(drives.path()).st_dev)
    GTEST_SKIP() << "no second file system at " << other;
  // This directory is shared by the whole machine and lies outside the fixture's temporary one.
  // The process id keeps runs at the same time apart, and the file has to be removed by hand at
  // the end.
  const fs::path source = other / ("tamblo-test-" + std::to_string(::getpid()) + ".txt");
  writeFile(source, "block\r\n");
  Output output = runCaptured(Copy{source.string(), "D:\\out\\a.txt", false, true});
  EXPECT_EQ(output.out, kCopied);
  EXPECT_EQ(readFile(out / "a.txt"), "block\r\n");
  // A link count of 1 shows that the source got no second name.
  EXPECT_EQ(statOf(source).st_nlink, 1u);
  EXPECT_EQ(namesIn(out), std::set<std::string>{"a.txt"});
  fs::remove(source);
}

// Two names of shared data are two files: a copy between them gives the destination data
// of its own instead of refusing to copy a file onto itself.
TEST_F(CopyTest, CopiesBetweenTwoNamesOfSharedData) {
  writeFile(in / "a.txt", "shared");
  // Sets up what a shared copy leaves behind: two names for one inode.
  fs::create_hard_link(in / "a.txt", out / "b.txt");
  Output output = runCaptured(Copy{"D:\\in\\a.txt", "D:\\out\\b.txt"});
  EXPECT_EQ(output.out, kCopied);
  EXPECT_EQ(output.err, "");
  EXPECT_NE(statOf(in / "a.txt").st_ino, statOf(out / "b.txt").st_ino);
  // If the two names still shared an inode, this would change a.txt too.
  writeFile(out / "b.txt", "written in place");
  EXPECT_EQ(readFile(in / "a.txt"), "shared");
}

}  // namespace
}  // namespace tamblo::cmd
