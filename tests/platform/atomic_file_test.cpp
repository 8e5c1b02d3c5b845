/*
 * Checks on POSIX systems how a file's content is replaced as a whole. A replacement is opened
 * either for new text, written through writer(), or to share the data of a file that is already
 * open; in both cases the target changes at commit(), and destruction without it leaves the target
 * alone. The tests look at results through the file system: bytes, permission bits, inode numbers,
 * link counts and the number of directory entries. Two further tests cover the record of file
 * systems that commits leave in a Durability, and ownData(), which separates hard-linked names.
 */
#include "atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <vector>

#include "descriptor.h"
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

TEST(AtomicFile, CommitReplacesAndKeepsPermissionBits) {
  TempDir dir;
  const fs::path target = dir.path() / "a.txt";
  writeFile(target, "old");
  // Mode 0640, unlike the usual 0644 or 0600 of a new file, so the check below tells kept bits
  // from default ones.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    AtomicFile file(hostFiles(), target.string());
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

TEST(AtomicFile, WithoutCommitTheTargetStaysAndNoTemporaryRemains) {
  TempDir dir;
  const fs::path target = dir.path() / "a.txt";
  writeFile(target, "old");
  {
    AtomicFile file(hostFiles(), target.string());
    ASSERT_TRUE(file.open());
    file.writer().write("half");
  }
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(AtomicFile, ANewFileIsGoneUnlessCommitted) {
  TempDir dir;
  const fs::path target = dir.path() / "new.txt";
  {
    AtomicFile file(hostFiles(), target.string());
    ASSERT_TRUE(file.open());
    file.writer().write("half");
  }
  // Neither the name nor a temporary may remain: with no target beforehand, the directory must be
  // empty again.
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(entryCount(dir.path()), 0u);
  {
    AtomicFile file(hostFiles(), target.string());
    ASSERT_TRUE(file.open());
    file.writer().write("whole\n");
    ASSERT_TRUE(file.commit());
  }
  EXPECT_EQ(readFile(target), "whole\r\n");
  EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(AtomicFile, ReplacesWhatALinkPointsAt) {
  TempDir dir;
  writeFile(dir.path() / "real.txt", "old");
  // The link holds a relative path, which resolves against the link's own directory and not the
  // working directory.
  fs::create_symlink("real.txt", dir.path() / "link.txt");
  AtomicFile file(hostFiles(), (dir.path() / "link.txt").string());
  ASSERT_TRUE(file.open());
  file.writer().write("new");
  ASSERT_TRUE(file.commit());
  // A rename onto the link's own name would put a regular file there and leave real.txt with
  // "old".
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
  EXPECT_EQ(readFile(dir.path() / "real.txt"), "new");
}

TEST(AtomicFile, ANewFileShowsOnlyComplete) {
  // Not even a temporary name shows while it is written: a killed run leaves nothing.
  TempDir dir;
  const fs::path target = dir.path() / "new.txt";
  AtomicFile file(hostFiles(), target.string());
  ASSERT_TRUE(file.open());
  // Without a line feed nothing is expanded to CR LF, so the size after the commit is exactly 3
  // MiB.
  file.writer().write(std::string(3 * 1024 * 1024, 'x'));
  ASSERT_TRUE(file.writer().flush());
  EXPECT_EQ(entryCount(dir.path()), 0u);
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(fs::file_size(target), 3u * 1024 * 1024);
  EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(AtomicFile, ATargetMadeMeanwhileIsReplaced) {
  // Also when the caller told that the name was free: it was, when it looked.
  for (const bool knownMissing : {false, true}) {
    TempDir dir;
    const fs::path target = dir.path() / "a.txt";
    AtomicFile file(hostFiles(), target.string());
    ASSERT_TRUE(file.open(knownMissing));
    file.writer().write("ours");
    // The name is taken between open() and commit(), so what open() found out about the target no
    // longer holds when the commit runs.
    writeFile(target, "theirs");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readFile(target), "ours");
    EXPECT_EQ(entryCount(dir.path()), 1u);
  }
}

// Opens `file` for new content, or to share the data of `content` when it is open.
bool openFor(AtomicFile& file, int content) {
  // An open descriptor is never negative, so -1 can stand for "no file to share"; 0 and above go
  // to openSharing().
  return content < 0 ? file.open() : file.openSharing(content);
}

TEST(AtomicFile, RefusesAReadOnlyTarget) {
  // Even where the system would let us (as root): no write bit means read-only.
  TempDir dir;
  const fs::path target = dir.path() / "a.txt";
  writeFile(target, "kept");
  writeFile(dir.path() / "content.txt", "new");
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const Descriptor content = openForReading(hostFiles(), (dir.path() / "content.txt").string());
  // Both ways of opening must refuse alike. The two entries counted are a.txt and content.txt, so
  // a refusal leaves no temporary.
  for (const int shared : {-1, content.get()}) {
    AtomicFile file(hostFiles(), target.string());
    EXPECT_FALSE(openFor(file, shared));
    EXPECT_EQ(file.error(), EACCES);
    EXPECT_EQ(readFile(target), "kept");
    EXPECT_EQ(entryCount(dir.path()), 2u);
  }
}

TEST(AtomicFile, RefusesADirectoryOrAMissingDirectory) {
  TempDir dir;
  fs::create_directory(dir.path() / "sub");
  writeFile(dir.path() / "content.txt", "new");
  const Descriptor content = openForReading(hostFiles(), (dir.path() / "content.txt").string());
  for (const int shared : {-1, content.get()}) {
    AtomicFile directory(hostFiles(), (dir.path() / "sub").string());
    EXPECT_FALSE(openFor(directory, shared));
    AtomicFile inMissing(hostFiles(), (dir.path() / "no" / "a.txt").string());
    // Either step may report the missing directory; && keeps commit() from running after a failed
    // open.
    EXPECT_FALSE(openFor(inMissing, shared) && inMissing.commit());
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "sub"));
  EXPECT_EQ(entryCount(dir.path()), 2u);
}

struct stat statOf(const fs::path& path) {
  // Zeroed first, so that a failed call, which is reported but does not end the test, returns
  // zeros instead of stray values.
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// The file shared is put in place as it stands: the target becomes a second name for its
// data, an existing target's permission bits go with it, and the file stays open for more.
TEST(AtomicFile, SharingPutsTheFileItselfInPlace) {
  for (const bool existing : {true, false}) {
    TempDir dir;
    const fs::path target = dir.path() / "a.txt";
    const fs::path content = dir.path() / "content.txt";
    writeFile(content, "new");
    if (existing) {
      writeFile(target, "old");
      fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    }
    const Descriptor file = openForReading(hostFiles(), content.string());
    {
      AtomicFile replacement(hostFiles(), target.string());
      ASSERT_TRUE(replacement.openSharing(file.get()));
      EXPECT_EQ(readFile(target), existing ? "old" : "");
      ASSERT_TRUE(replacement.commit());
    }
    EXPECT_EQ(readFile(target), "new");
    // The same inode under both names shows that the data was linked and not copied; the link
    // count of 2 is content.txt plus the target.
    EXPECT_EQ(statOf(target).st_ino, statOf(content).st_ino);
    EXPECT_EQ(statOf(target).st_nlink, 2u);
    if (existing) {
      // Permission bits belong to the inode, so the old target's 0600 now shows through
      // content.txt as well.
      EXPECT_EQ(statOf(content).st_mode & 0777, 0600u);
    }
    char byte = 0;
    // The descriptor still belongs to the caller: commit() must not close it.
    EXPECT_EQ(::pread(file.get(), &byte, 1, 0), 1);
    EXPECT_EQ(entryCount(dir.path()), 2u);
  }
}

// A name whose data another name shares gets a copy of its own; the other name, and a
// file without a second name, stay as they were.
TEST(AtomicFile, TellsItsDurabilityOfEachFileSystemOnce) {
  TempDir dir;
  // The first directory is listed twice and "sub" normally lies on the same device, so three
  // commits there should count as one file system.
  std::vector<fs::path> directories = {dir.path(), dir.path(), dir.path() / "sub"};
  fs::create_directory(dir.path() / "sub");
  // A second file system where there is one at hand: a tmpfs.
  std::error_code error;
  // The process id keeps runs at the same time apart. Where /dev/shm is missing, the error code
  // overload returns false instead of throwing, and the test goes on without it.
  const fs::path shm = fs::path("/dev/shm") / ("tamblo-" + std::to_string(::getpid()));
  if (fs::create_directory(shm, error))
    directories.push_back(shm);
  std::vector<dev_t> devices;
  for (const fs::path& directory : directories) {
    const dev_t device = statOf(directory).st_dev;
    if (std::find(devices.begin(), devices.end(), device) == devices.end())
      devices.push_back(device);
  }
  for (const bool eachFile : {false, true}) {
    Durability durability(eachFile);
    // Numbering restarts for each mode, so the first pass creates f0, f1 and so on, and the second
    // replaces them.
    int n = 0;
    for (const fs::path& directory : directories) {
      AtomicFile file(hostFiles(), (directory / ("f" + std::to_string(n++))).string(),
                      LineEnds::crlf, &durability);
      ASSERT_TRUE(file.open());
      file.writer().write("new");
      ASSERT_TRUE(file.commit());
    }
    // A file never put in place tells nothing.
    AtomicFile dropped(hostFiles(), (dir.path() / "dropped").string(), LineEnds::crlf, &durability);
    ASSERT_TRUE(dropped.open());
    // Compared with the distinct st_dev values, not the number of files: four commits over two
    // devices must give 2.
    EXPECT_EQ(durability.fileSystems(), devices.size()) << eachFile;
    std::string err;
    EXPECT_TRUE(durability.syncWritten(&err)) << err;
  }
  fs::remove_all(shm, error);
}

TEST(AtomicFile, OwnDataPartsTwoNames) {
  TempDir dir;
  const fs::path a = dir.path() / "a.txt";
  const fs::path b = dir.path() / "b.txt";
  const fs::path alone = dir.path() / "alone.txt";
  writeFile(a, "shared\r\n");
  fs::create_hard_link(a, b);
  writeFile(alone, "alone");
  // A day back, so a copy stamped with the current time cannot pass for one that kept the time.
  const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(a, then);
  const ino_t aloneBefore = statOf(alone).st_ino;

  EXPECT_TRUE(ownData(hostFiles(), a.string(), nullptr));
  // A file with one name, like a missing one below, counts as success with nothing to do; the
  // unchanged inode shows that no copy was made.
  EXPECT_TRUE(ownData(hostFiles(), alone.string(), nullptr));
  EXPECT_TRUE(ownData(hostFiles(), (dir.path() / "missing.txt").string(), nullptr));
  EXPECT_NE(statOf(a).st_ino, statOf(b).st_ino);
  EXPECT_EQ(statOf(b).st_nlink, 1u);
  EXPECT_EQ(readFile(a), "shared\r\n");
  EXPECT_EQ(fs::last_write_time(a), then);
  EXPECT_EQ(statOf(alone).st_ino, aloneBefore);

  writeFile(b, "written in place");  // through the other name, in place
  EXPECT_EQ(readFile(a), "shared\r\n");
  EXPECT_EQ(entryCount(dir.path()), 3u);
}

}  // namespace
}  // namespace tamblo
