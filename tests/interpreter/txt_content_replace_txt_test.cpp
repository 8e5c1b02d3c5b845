#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include <filesystem>
#include <string>

#include "operations.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::ScopedEnv;
using test::TempDir;
using test::writeFile;

#ifndef _WIN32
// Files may grow no larger than this while it lives, and a write past the limit fails
// (instead of ending the process), as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

// No room for the whole scratch file: the entry fails instead of handing a cut text to
// the copy-back. The text spans several write blocks, so some writes fail before the close.
TEST(TxtContentReplaceTxt, ScratchThatCannotBeWrittenFailsTheEntry) {
  TempDir dir;
  ScopedEnv drives("TAMBLO_DRIVES", (dir.path() / "drives").string());
  const std::string target = "head\nBEGIN\nold\nEND\n" + std::string(200000, 't') + "\n";
  writeFile(dir.path() / "drives/d/src.txt", "BEGIN\nnew\nEND\n");
  writeFile(dir.path() / "drives/d/dst.txt", target);
  writeFile(dir.path() / "script", "END\nd:\\src.txt\nBEGIN\nEND\nd:\\dst.txt\n");

  State state;
  ASSERT_TRUE(state.scriptStream.open((dir.path() / "script").string()));
  state.scriptLine = "BEGIN";
  testing::internal::CaptureStdout();
  bool done = true;
  {
    FileSizeLimit limit(100000);
    done = txt_content_replace_txt(state);
  }
  EXPECT_FALSE(done);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "write c:\\temp\\new\\temp.txt failed.\n");
  EXPECT_EQ(state.targetPath, "d:\\dst.txt");
  EXPECT_EQ(readFile(dir.path() / "drives/d/dst.txt"), target);
}
#endif

}  // namespace
}  // namespace tamblo
