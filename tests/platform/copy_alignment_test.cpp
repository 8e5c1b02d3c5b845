#include "descriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "host_files.h"
#include "temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include "file_size_limit.h"
#endif

namespace tamblo {
namespace {

using test::hostFiles;

using test::readFile;
using test::TempDir;
using test::writeFile;

std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(random());
  return bytes;
}

TEST(CopyAlignment, TheFirstBytesAloneReachTheNextBoundary) {
  struct Case {
    std::uint64_t at;
    std::size_t size, head;
  };
  const Case cases[] = {
      {0, 4096, 0},
      {1, 4096, 63},
      {63, 4096, 1},
      {64, 5000, 0},
      {100, 4096, 28},
      {1, 4095, 0},  // too small to split
      {(std::uint64_t{5} << 32) + 3, 1 << 20, 61},
  };
  for (const Case& c : cases)
    EXPECT_EQ(headBeforeBoundary(c.at, c.size), c.head) << c.at << " " << c.size;

  for (std::size_t size : {std::size_t{1}, std::size_t{100}, std::size_t{1} << 20}) {
    const AlignedBuffer buffer(size);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % kCopyAlignment, 0u);
    // The room before the data and the data's last byte are the owner's.
    buffer.data()[-static_cast<std::ptrdiff_t>(kCopyAlignment)] = 'a';
    buffer.data()[size - 1] = 'z';
  }
}

// Reads into memory at every alignment, from files at every alignment, bring every byte,
// whether they go in one read or two.
TEST(CopyAlignment, ReadsBringEveryByteAtEveryAlignment) {
  const TempDir dir;
  const std::string path = (dir.path() / "in").string();
  const std::string bytes = randomBytes(20000, 7);
  writeFile(path, bytes);
  const Descriptor in = openForReading(hostFiles(), path);
  ASSERT_TRUE(in.isOpen());
  const AlignedBuffer buffer(16384);
  for (std::size_t at = 0; at <= kCopyAlignment + 1; ++at) {
    for (std::int64_t offset : {0, 1, 63, 100, 15000}) {
      const std::size_t wanted = 12000;
      const std::size_t expected =
          std::min<std::size_t>(wanted, bytes.size() - static_cast<std::size_t>(offset));
      char* const data = buffer.data() + at;
      ASSERT_EQ(readAt(in.get(), data, wanted, offset), static_cast<std::ptrdiff_t>(expected))
          << at << " " << offset;
      EXPECT_EQ(std::string_view(data, expected), std::string_view(bytes).substr(offset, expected))
          << at << " " << offset;
    }
  }
  // A read from the file's position goes on where the one before stopped.
  const Descriptor again = openForReading(hostFiles(), path);
  std::string read;
  for (std::size_t at = 1; read.size() < bytes.size(); at = (at * 7 + 3) % kCopyAlignment) {
    const std::ptrdiff_t n = readSome(again.get(), buffer.data() + at, 5000);
    ASSERT_GT(n, 0);
    read.append(buffer.data() + at, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(readSome(again.get(), buffer.data() + 1, 5000), 0);
}

#ifndef _WIN32
// Large writes at every file position, alone or in pieces, leave the bytes in order; the
// first ones alone bring the rest onto a boundary of the file.
TEST(CopyAlignment, WritesLeaveEveryByteInOrderAtEveryPosition) {
  const TempDir dir;
  const std::string path = (dir.path() / "out").string();
  const std::string bytes = randomBytes(200000, 11);
  for (std::size_t position : {0, 1, 5, 63, 64, 65, 127}) {
    Descriptor out = createForWriting(hostFiles(), path);
    ASSERT_TRUE(out.isOpen());
    ASSERT_TRUE(writeAll(out.get(), bytes.data(), position));
    EXPECT_EQ(headBeforeFileBoundary(out.get(), 70000), bytesToBoundary(position));
    EXPECT_EQ(headBeforeFileBoundary(out.get(), 4096), 0u);  // too small to ask
    ASSERT_TRUE(writeAll(out.get(), bytes.data() + position, 70000));
    std::size_t at = position + 70000;
    // Pieces that the first bytes run across, one that ends right at the boundary, and
    // empty ones.
    const std::size_t sizes[] = {3, 0, 20, bytesToBoundary(at + 23), 0, 65536, 17, 40000};
    std::vector<std::string_view> pieces;
    for (std::size_t size : sizes) {
      pieces.emplace_back(bytes.data() + at, size);
      at += size;
    }
    ASSERT_TRUE(writeAllPieces(out.get(), pieces));
    ASSERT_TRUE(out.close());
    EXPECT_EQ(readFile(path), bytes.substr(0, at)) << position;
  }

  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  EXPECT_EQ(headBeforeFileBoundary(pipe[1], 1 << 20), 0u);  // no position to tell
  ::close(pipe[0]);
  ::close(pipe[1]);
}

// A write split in two fails as a whole when its second part finds no room.
TEST(CopyAlignment, AWriteWhoseRestFindsNoRoomFails) {
  const TempDir dir;
  const std::string path = (dir.path() / "out").string();
  const std::string bytes = randomBytes(100000, 13);
  Descriptor out = createForWriting(hostFiles(), path);
  ASSERT_TRUE(writeAll(out.get(), bytes.data(), 10));
  {
    test::FileSizeLimit limit(4096);
    errno = 0;
    EXPECT_FALSE(writeAll(out.get(), bytes.data(), bytes.size()));
    EXPECT_EQ(errno, EFBIG);
    const std::string_view pieces[] = {std::string_view(bytes).substr(0, 30),
                                       std::string_view(bytes).substr(30)};
    EXPECT_FALSE(writeAllPieces(out.get(), pieces));
  }
  // What went out before the limit did, in order.
  EXPECT_EQ(readFile(path), bytes.substr(0, 10) + bytes.substr(0, 4086));
}
#endif

}  // namespace
}  // namespace tamblo
