#include "range_copier.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#endif

#include <cerrno>
#include <string>
#include <vector>

#include "descriptor.h"
#include "host_files.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

using test::hostFiles;

using test::readFile;
using test::TempDir;
using test::writeFile;

// However the start grows and wherever it is told to end (the file's end at the most), the
// copy holds the first bytes of the source and nothing more, after what the file held before; an
// abandoned copy stops.
TEST(RangeCopier, CopiesTheStartItIsToldAfterWhatTheFileHolds) {
  const std::string source = test::numberedText(3 << 20);
  struct Case {
    const char* name;
    std::vector<std::int64_t> steps;
    std::int64_t size;
  };
  const Case cases[] = {
      {"told nothing before the end", {}, 1000},
      {"growing in steps", {1, 4096, 1 << 20, (2 << 20) + 7}, (2 << 20) + 9},
      {"the whole file", {1 << 20}, 3 << 20},
      {"an empty start", {}, 0},
      {"past the file's end", {2 << 20}, 4 << 20},
  };
  TempDir dir;
  writeFile(dir.path() / "source", source);
  for (const Case& c : cases) {
    const Descriptor in = openForReading(hostFiles(), (dir.path() / "source").string());
    Descriptor out = createForWriting(hostFiles(), (dir.path() / "out").string());
    ASSERT_TRUE(out.isOpen());
    ASSERT_EQ(writeSome(out.get(), "before:", 7), 7);
    {
      RangeCopier copier(in.get(), out.get());
      for (const std::int64_t step : c.steps)
        copier.extend(step);
      EXPECT_EQ(copier.finish(c.size), 0) << c.name;
      EXPECT_EQ(copier.begun(), c.size > 0) << c.name;
    }
    ASSERT_TRUE(out.close());
    EXPECT_EQ(readFile(dir.path() / "out"),
              "before:" + source.substr(0, static_cast<std::size_t>(c.size)))
        << c.name;
  }

  // Abandoned: no more than it was told, and what it wrote is a start of the source.
  const Descriptor in = openForReading(hostFiles(), (dir.path() / "source").string());
  Descriptor out = createForWriting(hostFiles(), (dir.path() / "out").string());
  {
    RangeCopier copier(in.get(), out.get());
    copier.extend(2 << 20);
    copier.abandon();
    copier.extend(3 << 20);  // no thread takes it
  }
  ASSERT_TRUE(out.close());
  const std::string copied = readFile(dir.path() / "out");
  EXPECT_LE(copied.size(), std::size_t{2} << 20);
  EXPECT_EQ(copied, source.substr(0, copied.size()));
}

#ifndef _WIN32
// A copy that the disk cannot take fails with the system's reason, on the thread or in
// line.
TEST(RangeCopier, ReportsAFullDisk) {
  TempDir dir;
  writeFile(dir.path() / "source", test::numberedText(3 << 20));
  for (const bool threaded : {true, false}) {
    const Descriptor in = openForReading(hostFiles(), (dir.path() / "source").string());
    Descriptor out(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(out.isOpen());
    RangeCopier copier(in.get(), out.get());
    if (threaded)
      copier.extend(1 << 20);
    EXPECT_EQ(copier.finish(2 << 20), ENOSPC) << threaded;
    EXPECT_TRUE(copier.begun());
  }
}
#endif

}  // namespace
}  // namespace tamblo
