/*
 * Exercises ReplacementFile on real files in a scratch directory: open, write through writer(),
 * then commit, which puts the new content under the target's name. An object destroyed without a
 * commit must leave the directory as it found it, so tests read the target back and count entries
 * to catch leftovers. A line feed written here comes back as CR LF, which is why written and
 * expected strings differ.
 */
#include "replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "temp_dir.h"

namespace tamblo {
namespace {

namespace fs = std::filesystem;
using test::entryCount;
using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(ReplacementFile, CommitReplacesAndKeepsPermissionBits) {
  TempDir dir;
  const fs::path target = dir.path() / "a.txt";
  writeFile(target, "old");
  // Mode 0640 is neither the 0600 usual for a private temporary nor the 0644 a common umask gives,
  // so finding it again below shows that the bits came from the old target.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    ReplacementFile file(target.string());
    ASSERT_TRUE(file.open());
    file.writer().write("new\n");
    EXPECT_EQ(readFile(target), "old");  // nothing shows before the commit
    ASSERT_TRUE(file.commit());
  }
  EXPECT_EQ(readFile(target), "new\r\n");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(ReplacementFile, WithoutCommitTheTargetStaysAndNoTemporaryRemains) {
  TempDir dir;
  const fs::path target = dir.path() / "a.txt";
  writeFile(target, "old");
  {
    ReplacementFile file(target.string());
    ASSERT_TRUE(file.open());
    file.writer().write("half");
  }
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(ReplacementFile, ANewFileIsGoneUnlessCommitted) {
  TempDir dir;
  const fs::path target = dir.path() / "new.txt";
  {
    ReplacementFile file(target.string());
    ASSERT_TRUE(file.open());
    file.writer().write("half");
  }
  // The destructor has run by now, so neither the target nor a temporary may be left.
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(entryCount(dir.path()), 0u);
  {
    ReplacementFile file(target.string());
    ASSERT_TRUE(file.open());
    file.writer().write("whole\n");
    ASSERT_TRUE(file.commit());
  }
  EXPECT_EQ(readFile(target), "whole\r\n");
  EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(ReplacementFile, ReplacesWhatALinkPointsAt) {
  TempDir dir;
  writeFile(dir.path() / "real.txt", "old");
  // The link's text is relative, so it must be resolved against the link's own directory, not the
  // working directory.
  fs::create_symlink("real.txt", dir.path() / "link.txt");
  ReplacementFile file((dir.path() / "link.txt").string());
  ASSERT_TRUE(file.open());
  file.writer().write("new");
  ASSERT_TRUE(file.commit());
  // Renaming onto the link itself would turn it into a plain file and leave real.txt with "old".
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
  EXPECT_EQ(readFile(dir.path() / "real.txt"), "new");
}

TEST(ReplacementFile, ANewFileShowsOnlyComplete) {
  // Not even a temporary name shows while it is written: a killed run leaves nothing.
  TempDir dir;
  const fs::path target = dir.path() / "new.txt";
  ReplacementFile file(target.string());
  ASSERT_TRUE(file.open());
  file.writer().write(std::string(3 * 1024 * 1024, 'x'));
  // Pushes out whatever is still buffered, so the count of 0 below cannot be owed to bytes that
  // were never written.
  ASSERT_TRUE(file.writer().flush());
  EXPECT_EQ(entryCount(dir.path()), 0u);
  ASSERT_TRUE(file.commit());
  // The text has no line feed, so nothing is expanded and the size is exactly the 3145728 bytes
  // written.
  EXPECT_EQ(fs::file_size(target), 3u * 1024 * 1024);
  EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(ReplacementFile, ATargetMadeMeanwhileIsReplaced) {
  // Also when the caller told that the name was free: it was, when it looked.
  for (const bool knownMissing : {false, true}) {
    TempDir dir;
    const fs::path target = dir.path() / "a.txt";
    ReplacementFile file(target.string());
    ASSERT_TRUE(file.open(knownMissing));
    file.writer().write("ours");
    // Made between open and commit, so the commit meets a name that was free when the file was
    // opened.
    writeFile(target, "theirs");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readFile(target), "ours");
    EXPECT_EQ(entryCount(dir.path()), 1u);
  }
}

TEST(ReplacementFile, RefusesAReadOnlyTarget) {
  // Even where the system would let us (as root): no write bit means read-only.
  TempDir dir;
  const fs::path target = dir.path() / "a.txt";
  writeFile(target, "kept");
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ReplacementFile file(target.string());
  EXPECT_FALSE(file.open());
  // Checked before any other file call, which could overwrite errno.
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(readFile(target), "kept");
  EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(ReplacementFile, RefusesADirectoryOrAMissingDirectory) {
  TempDir dir;
  fs::create_directory(dir.path() / "sub");
  EXPECT_FALSE(ReplacementFile((dir.path() / "sub").string()).open());
  EXPECT_FALSE(ReplacementFile((dir.path() / "no" / "a.txt").string()).open());
  EXPECT_TRUE(fs::is_directory(dir.path() / "sub"));
  // The one entry is "sub": the failed opens made neither the directory "no" nor a temporary.
  EXPECT_EQ(entryCount(dir.path()), 1u);
}

}  // namespace
}  // namespace tamblo
