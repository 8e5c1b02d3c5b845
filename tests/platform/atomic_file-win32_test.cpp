/*
 * Checks on Windows, with real files in a temporary directory, that new content takes over a
 * target's name at commit() and not before. Accepted targets go through one order of calls:
 * construct with a path, open(), write through writer(), then commit() or plain destruction. The
 * target's bytes are read afterwards, and in most tests the directory's entries are counted, which
 * shows up a leftover temporary.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "atomic_file.h"
#include "host_files.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

using test::hostFiles;

namespace fs = std::filesystem;
using test::entryCount;
using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(AtomicFile, ReplacesOrCreatesTheTargetOnlyOnCommit) {
  for (bool existing : {true, false}) {
    TempDir dir;
    std::string target = dir.str() + "\\target.txt";
    if (existing)
      writeFile(target, "old\r\n");
    {
      AtomicFile file(hostFiles(), target);
      ASSERT_TRUE(file.open());
      // The writer turns LF into CR LF by default: "new\n" goes in here and "new\r\n" is read back
      // below.
      file.writer().write("new\n");
      ASSERT_TRUE(file.writer().flush());
      EXPECT_EQ(fs::exists(target), existing);
      if (existing)
        EXPECT_EQ(readFile(target), "old\r\n");
      EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(readFile(target), "new\r\n");
    EXPECT_EQ(entryCount(dir.path()), 1u) << "temporary left behind";
  }
}

TEST(AtomicFile, WithoutCommitLeavesNothingBehind) {
  TempDir dir;
  std::string target = dir.str() + "/target.txt";
  writeFile(target, "old");
  {
    AtomicFile file(hostFiles(), target);
    ASSERT_TRUE(file.open());
    file.writer().write("half");
  }
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(AtomicFile, KeepsAHiddenTargetHidden) {
  TempDir dir;
  std::string target = dir.str() + "\\hidden.txt";
  writeFile(target, "old");
  ASSERT_TRUE(::SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
  AtomicFile file(hostFiles(), target);
  ASSERT_TRUE(file.open());
  file.writer().write("new");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(readFile(target), "new");
  EXPECT_TRUE(::GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST(AtomicFile, RefusesADirectoryAReadOnlyFileOrAMissingDirectory) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder");
  std::string readOnly = dir.str() + "\\locked.txt";
  writeFile(readOnly, "old");
  ASSERT_TRUE(::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  // The last path ends in a separator and so names no file. The two entries counted afterwards are
  // the folder and locked.txt.
  for (const std::string& target :
       {dir.str() + "\\folder", readOnly, dir.str() + "\\missing\\x.txt", dir.str() + "\\"}) {
    EXPECT_FALSE(AtomicFile(hostFiles(), target).open()) << target;
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
  EXPECT_EQ(readFile(readOnly), "old");
  EXPECT_EQ(entryCount(dir.path()), 2u) << "temporary left behind";
  ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(AtomicFile, LeavesAFileThatSomeoneReads) {
  TempDir dir;
  std::string held = dir.str() + "\\held.txt";
  writeFile(held, "old");
  {
    TextReader reader;
    ASSERT_TRUE(reader.open(hostFiles(), held));
    // Declared after the reader and so destroyed before it: the temporary has to go while the
    // target is still held. The open reader does not stop open(), it makes commit() fail.
    AtomicFile file(hostFiles(), held);
    ASSERT_TRUE(file.open());
    file.writer().write("new");
    EXPECT_FALSE(file.commit());
  }
  EXPECT_EQ(readFile(held), "old");
  EXPECT_EQ(entryCount(dir.path()), 1u) << "temporary left behind";
}

}  // namespace
}  // namespace tamblo
