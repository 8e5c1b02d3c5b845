/*
 * Checks directory creation on disk, in a temporary directory: one call makes a single level, the
 * other a whole chain. Both report success for a directory that is already there, and
 * std::filesystem confirms what was really made.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "directory.h"
#include "host_files.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

using test::hostFiles;

namespace fs = std::filesystem;
using test::TempDir;
using test::writeFile;

TEST(MakeDirectory, CreatesOneLevelAndAcceptsAnExistingDirectory) {
  TempDir root;
  std::string dir = root.str() + "\\new";
  EXPECT_TRUE(makeDirectory(hostFiles(), dir));
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_TRUE(makeDirectory(hostFiles(), dir));
  // One request per directory: a missing parent is not created.
  EXPECT_FALSE(makeDirectory(hostFiles(), root.str() + "\\missing\\child"));
  EXPECT_FALSE(fs::exists(root.path() / "missing"));
  // A plain file under the wanted name is a failure, where an existing directory is not.
  writeFile(root.path() / "file", "x");
  EXPECT_FALSE(makeDirectory(hostFiles(), root.str() + "\\file"));
}

TEST(MakeDirectories, CreatesEveryMissingLevelWithEitherSeparator) {
  TempDir root;
  // The third tail doubles one separator and ends in another, neither of which may add a level. No
  // two tails share a first letter, so none finds levels made for another.
  for (const char* tail : {"\\a\\b\\c", "/d/e/f", "\\g/h\\\\i\\", "/j\\k"}) {
    std::string path = root.str() + tail;
    EXPECT_TRUE(makeDirectories(hostFiles(), path)) << tail;
    EXPECT_TRUE(fs::is_directory(path)) << tail;
  }
  EXPECT_TRUE(makeDirectories(hostFiles(), root.str()));
}

}  // namespace
}  // namespace tamblo
