#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "child_process.h"
#include "descriptor.h"
#include "host_files.h"
#include "interruption.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

using test::hostFiles;

// The bytes asked for, in pieces of any size, land at the file position of `out`; the
// source's offset, or its file position, moves past them, and `size` keeps what is left
// when the source ends first. Where the kernel refuses, the caller is told so and nothing
// has moved.
TEST(CopyInKernel, CopiesFromAnOffsetOrTheFilePosition) {
  const std::string text = test::numberedText(1 << 20);
  struct Case {
    const char* name;
    bool atOffset;
    std::int64_t from, size, piece, first;
    std::int64_t copied;  // what the source holds of it
  };
  const Case cases[] = {
      {"at an offset", true, 1000, 50000, std::int64_t{64} << 20, 0, 50000},
      {"from the file position", false, 1000, 50000, std::int64_t{1} << 30, 0, 50000},
      {"small pieces, a first one of its own", true, 7, 100000, 4096, 57, 100000},
      {"the source ends first", true, (1 << 20) - 300, 1000, 4096, 0, 300},
      {"the source ends first, from its position", false, (1 << 20) - 300, 1000, 4096, 0, 300},
      {"nothing asked", true, 5, 0, 4096, 0, 0},
  };
  test::TempDir dir;
  const std::string source = (dir.path() / "source").string();
  test::writeFile(source, text);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = (dir.path() / "target").string();
    test::writeFile(target, "head");
    const Descriptor in = openForReading(hostFiles(), source);
    const int out = ::open(target.c_str(), O_WRONLY);
    ASSERT_TRUE(in.isOpen());
    ASSERT_GE(out, 0);
    ASSERT_EQ(::lseek(out, 0, SEEK_END), 4);
    std::int64_t offset = c.from;
    if (!c.atOffset)
      ASSERT_EQ(::lseek(in.get(), c.from, SEEK_SET), c.from);
    std::int64_t size = c.size;
    const KernelCopy outcome =
        copyInKernel(in.get(), c.atOffset ? &offset : nullptr, size, out, c.piece, c.first);
    ::close(out);
    if (outcome == KernelCopy::refused) {
      EXPECT_EQ(size, c.size);
      EXPECT_EQ(test::readFile(target), "head");
      continue;
    }
    EXPECT_EQ(outcome, KernelCopy::done);
    EXPECT_EQ(size, c.size - c.copied);
    // Not printed when they differ: a megabyte each.
    EXPECT_TRUE(test::readFile(target) == "head" + text.substr(static_cast<std::size_t>(c.from),
                                                               static_cast<std::size_t>(c.copied)));
    const std::int64_t position = ::lseek(in.get(), 0, SEEK_CUR);
    EXPECT_EQ(c.atOffset ? offset : position, c.from + c.copied);
    if (c.atOffset)
      EXPECT_EQ(position, 0);
  }
}

// A descriptor that cannot be written is an error, not a refusal: nothing is read instead.
TEST(CopyInKernel, AWriteErrorFails) {
  test::TempDir dir;
  const std::string source = (dir.path() / "source").string();
  test::writeFile(source, test::numberedText(10000));
  const Descriptor in = openForReading(hostFiles(), source);
  ASSERT_TRUE(in.isOpen());
  const Descriptor readOnly = openForReading(hostFiles(), source);
  std::int64_t offset = 0;
  std::int64_t size = 10000;
  const KernelCopy outcome = copyInKernel(in.get(), &offset, size, readOnly.get(), 4096);
#ifdef __linux__
  EXPECT_EQ(outcome, KernelCopy::failed);
#else
  EXPECT_EQ(outcome, KernelCopy::refused);
#endif
  EXPECT_EQ(size, 10000);
}

// A copy stopped by the run's stop fails with EINTR for its reason, on a thread whose
// errno nothing had set: a caller taking errno must not read the stop as success.
TEST(CopyInKernel, AStopFailsWithItsReason) {
  test::TempDir dir;
  const std::string source = (dir.path() / "source").string();
  test::writeFile(source, test::numberedText(10000));
  const std::string target = (dir.path() / "target").string();
  EXPECT_EQ(test::inChild([&] {
              catchInterruptions();
              ::raise(SIGINT);
              const Descriptor in = openForReading(hostFiles(), source);
              const Descriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
              int reasons = 0;
              std::thread([&] {
                std::int64_t size = 10000;
                errno = 0;
                const KernelCopy kernel = copyInKernel(in.get(), nullptr, size, out.get(), 4096);
                reasons |= kernel == KernelCopy::refused || errno == EINTR ? 1 : 0;
                errno = 0;
                reasons |= !copyByReading(in.get(), 0, 10000, out.get()) && errno == EINTR ? 2 : 0;
              }).join();
              return reasons;
            }),
            3);
}

}  // namespace
}  // namespace tamblo
