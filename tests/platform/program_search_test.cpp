/*
 * Checks which names findsProgram accepts, against a scratch directory holding an executable, a
 * plain file and a folder. The directory is built first, then a guard object points PATH at it, so
 * bare names are looked up there. Being declared later, the guard puts PATH back before the
 * directory object is destroyed.
 */
#include "program_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace tamblo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::writeFile;

// PATH set for one test, then put back.
class PathSetTo {
 public:
  explicit PathSetTo(const std::string& value) {
    // Copied into a string at once, since setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("PATH"))
      old_ = old;
    ::setenv("PATH", value.c_str(), 1);
  }
  ~PathSetTo() {
    if (old_)
      ::setenv("PATH", old_->c_str(), 1);
    else
      ::unsetenv("PATH");
  }
  PathSetTo(const PathSetTo&) = delete;
  PathSetTo& operator=(const PathSetTo&) = delete;

 private:
  // Empty when PATH was not set at all, which is not the same as set to "".
  std::optional<std::string> old_;
};

TEST(ProgramSearch, FindsExecutableFilesOnPathOrByPath) {
  TempDir dir;
  writeFile(dir.path() / "bin" / "tool", "#!/bin/sh\n");
  writeFile(dir.path() / "bin" / "notes", "not a program\n");
  fs::create_directories(dir.path() / "bin" / "folder");
  ::chmod((dir.path() / "bin" / "tool").c_str(), 0755);
  ::chmod((dir.path() / "bin" / "folder").c_str(), 0755);
  const std::string bin = (dir.path() / "bin").string();
  // The first entry does not exist, so finding "tool" takes going on past it.
  const PathSetTo path("/nonexistent:" + bin);

  EXPECT_TRUE(findsProgram("tool"));
  EXPECT_TRUE(findsProgram(bin + "/tool"));
  EXPECT_FALSE(findsProgram("notes"));   // not executable
  EXPECT_FALSE(findsProgram("folder"));  // a directory
  EXPECT_FALSE(findsProgram("missing"));
  EXPECT_FALSE(findsProgram(bin + "/missing"));
  EXPECT_FALSE(findsProgram(""));
  // A name with a slash is a path, never looked for on PATH.
  EXPECT_FALSE(findsProgram("bin/tool"));
}

}  // namespace
}  // namespace tamblo
