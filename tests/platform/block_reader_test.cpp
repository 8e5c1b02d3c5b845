#include "block_reader.h"
#include "host_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "descriptor.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

using test::hostFiles;

// Each read takes the next bytes of the file where the last one ended, behind the bytes it
// keeps of the window before (never more than the overlap); the window says where it lies.
TEST(BlockReader, ReadsOnBehindTheBytesItKeeps) {
  const std::string text = test::numberedText(100);
  struct Read {
    std::size_t count, keep;
    std::ptrdiff_t got;
    std::uint64_t start, end;
  };
  struct Case {
    const char* name;
    std::size_t block, overlap;
    std::vector<Read> reads;
  };
  const Case cases[] = {
      {"plain blocks",
       40,
       0,
       {{40, 0, 40, 0, 40}, {40, 0, 40, 40, 80}, {40, 0, 20, 80, 100}, {40, 0, 0, 100, 100}}},
      {"kept bytes", 40, 5, {{40, 5, 40, 0, 40}, {40, 5, 40, 35, 80}, {40, 3, 20, 77, 100}}},
      {"keep capped by the overlap", 30, 4, {{30, 9, 30, 0, 30}, {30, 9, 30, 26, 60}}},
      {"count capped by the block", 16, 0, {{50, 0, 16, 0, 16}, {8, 0, 8, 16, 24}}},
  };
  test::TempDir dir;
  const std::string path = (dir.path() / "f").string();
  test::writeFile(path, text);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Descriptor file = openForReading(hostFiles(), path);
    ASSERT_TRUE(file.isOpen());
    BlockReader reader(file.get(), c.block, c.overlap);
    for (const Read& read : c.reads) {
      EXPECT_EQ(reader.next(read.count, read.keep), read.got);
      EXPECT_EQ(reader.start(), read.start);
      EXPECT_EQ(reader.end(), read.end);
      EXPECT_EQ(reader.window(), text.substr(read.start, read.end - read.start));
    }
  }
}

// fill() reads on until it has what was asked or the file ends; seek() starts anywhere.
TEST(BlockReader, FillsFromWhereItIsSought) {
  const std::string text = test::numberedText(3 << 20);
  test::TempDir dir;
  const std::string path = (dir.path() / "f").string();
  test::writeFile(path, text);
  const Descriptor file = openForReading(hostFiles(), path);
  ASSERT_TRUE(file.isOpen());
  BlockReader reader(file.get(), 2 << 20);
  reader.seek(5);
  ASSERT_EQ(reader.fill(2 << 20), 2 << 20);
  EXPECT_EQ(reader.window(), text.substr(5, 2 << 20));
  ASSERT_EQ(reader.fill(2 << 20), (1 << 20) - 5);
  EXPECT_EQ(reader.start(), std::uint64_t{(2 << 20) + 5});
  EXPECT_EQ(reader.window(), text.substr((2 << 20) + 5));
  EXPECT_EQ(reader.fill(10), 0);
  reader.seek(7);
  EXPECT_EQ(reader.fill(3), 3);
  EXPECT_EQ(reader.window(), text.substr(7, 3));
}

TEST(BlockReader, AnErrorIsMinusOne) {
  BlockReader reader(-1, 16, 4);
  EXPECT_EQ(reader.next(16), -1);
  EXPECT_EQ(reader.fill(16), -1);
  EXPECT_EQ(reader.size(), 0u);
}

}  // namespace
}  // namespace tamblo
