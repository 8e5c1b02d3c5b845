#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "operations.h"
#include "temp_dir.h"

#ifndef _WIN32
#include "file_size_limit.h"
#endif

namespace tamblo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::ScopedEnv;
using test::TempDir;
using test::writeFile;

#ifndef _WIN32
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
    test::FileSizeLimit limit(100000);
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
