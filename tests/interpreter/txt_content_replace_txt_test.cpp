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

// The scratch file that the copy-back puts over the target: kept line ends leave every
// byte of the target and the block as it was, 0x1A included; a block that ends its source
// without a line end gets an LF, as the target's end marker line follows it.
TEST(TxtContentReplaceTxt, KeptLineEndsLeaveTheBytesAsTheyWere) {
  struct TransplantCase {
    const char* name;
    bool keep;
    std::string source, target, scratch;
  };
  const TransplantCase cases[] = {
      {"crlf target, lf source with 0x1a", true, "x\nBEGIN\nn\x1a\nEND\n",
       "h\r\nBEGIN\r\nold\r\nEND\r\nt\x1a\r\nlast", "h\r\nBEGIN\r\nn\x1a\nEND\r\nt\x1a\r\nlast"},
      {"the same as crlf text", false, "x\nBEGIN\nn\x1a\nEND\n",
       "h\r\nBEGIN\r\nold\r\nEND\r\nt\x1a\r\nlast", "h\r\nBEGIN\r\nn\r\nEND\r\nt\r\n"},
      {"block to the end of a source without a line end", true, "BEGIN\nn1\r\nn2",
       "BEGIN\nold\nEND\n", "BEGIN\nn1\r\nn2\nEND\n"},
      {"end marker on a last line without a line end", true, "BEGIN\nn\nEND", "BEGIN\r\nold\r\nEND",
       "BEGIN\r\nn\nEND"},
      {"no begin marker in the target", true, "BEGIN\nn\nEND\n", "a\r\nb\nc\x1a", "a\r\nb\nc\x1a"},
  };
  for (const TransplantCase& c : cases) {
    TempDir dir;
    ScopedEnv drives("TAMBLO_DRIVES", (dir.path() / "drives").string());
    writeFile(dir.path() / "drives/d/src.txt", c.source);
    writeFile(dir.path() / "drives/d/dst.txt", c.target);
    writeFile(dir.path() / "script", "END\nd:\\src.txt\nBEGIN\nEND\nd:\\dst.txt\n");

    State state;
    state.keepLineEnds = c.keep;
    ASSERT_TRUE(state.scriptStream.open((dir.path() / "script").string()));
    state.scriptLine = "BEGIN";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(txt_content_replace_txt(state)) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
    EXPECT_EQ(readFile(dir.path() / "drives/c/temp/new/temp.txt"), c.scratch) << c.name;
  }
}
#endif

}  // namespace
}  // namespace tamblo
