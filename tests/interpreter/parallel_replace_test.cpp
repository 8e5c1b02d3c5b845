#include "parallel_replace.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#endif

#include <cerrno>
#include <random>
#include <string>

#include "descriptor.h"
#include "host_files.h"
#include "matcher.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

using test::hostFiles;

using test::readFile;
using test::TempDir;
using test::writeFile;

struct Replaced {
  std::string text;
  std::size_t replacements = 0;
  bool operator==(const Replaced&) const = default;
};

void PrintTo(const Replaced& r, std::ostream* os) {
  *os << r.replacements << " replacements, " << testing::PrintToString(r.text);
}

struct Job {
  std::string pattern, replacement;
  bool ignoreCase;
  LineEnds ends;
};

// The file replaced as one thread reads it, the way every small file is.
Replaced alone(const std::string& source, const std::string& target, const Job& job) {
  TextReader reader(job.ends);
  EXPECT_TRUE(reader.open(hostFiles(), source));
  TextWriter writer(job.ends);
  EXPECT_TRUE(writer.open(hostFiles(), target));
  StreamReplacer replacer(job.pattern, job.replacement, job.ignoreCase, writer);
  while (replacer.readInPlace(reader)) {
  }
  for (std::string_view block = reader.block(); !block.empty(); block = reader.block())
    replacer.feed(block);
  replacer.finish();
  EXPECT_TRUE(writer.close());
  return {readFile(target), replacer.replacements()};
}

// The same file replaced on two threads, in blocks of `block` bytes, told that it holds
// `size` bytes (0: as many as it does).
Replaced shared(const std::string& source, const std::string& target, const Job& job,
                std::size_t block, ParallelOutcome* outcome, std::uint64_t size = 0) {
  const Descriptor in = openForReading(hostFiles(), source);
  TextWriter writer(job.ends);
  EXPECT_TRUE(writer.open(hostFiles(), target));
  *outcome = replaceInParallel(in.get(), size != 0 ? size : readFile(source).size(), job.pattern,
                               job.replacement, job.ignoreCase, job.ends, writer, block);
  EXPECT_TRUE(writer.close());
  return {readFile(target), outcome->replacements};
}

// `line` again and again, to at least `size` bytes.
std::string repeated(const std::string& line, std::size_t size) {
  std::string text;
  while (text.size() < size)
    text += line;
  return text;
}

// Lines of pieces that make what the blocks must not cut: occurrences and their halves,
// CR LF, lone CRs and CRs before a 0x1A, lines far longer than a block.
std::string randomText(std::mt19937& random, const std::string& pattern) {
  const std::string pieces[] = {
      "x",   "yz",  pattern, pattern.substr(0, 1), pattern.substr(1), "\r\n", "\n", "\r", "\x1a",
      "aaa", "AaA", "\r\r\n"};
  std::string text;
  const int count = std::uniform_int_distribution<int>(0, 400)(random);
  for (int i = 0; i < count; ++i) {
    const std::string& piece = pieces[random() % std::size(pieces)];
    // 0x1A ends a text read with CR LF: a few, so that most texts go on past them.
    if (piece == "\x1a" && random() % 8 != 0)
      continue;
    text += piece;
    if (random() % 50 == 0)
      text += std::string(std::uniform_int_distribution<int>(1, 300)(random), 'l');
  }
  return text;
}

// Two threads write what one writes, byte for byte and occurrence for occurrence, over
// random texts in blocks so small that lines, CR LF pairs and occurrences fall across them.
TEST(ParallelReplace, WritesWhatOneThreadWrites) {
  if (!kReadAtFromThreads)
    GTEST_SKIP() << "reads at offsets cannot share a descriptor on this host";
  const Job jobs[] = {
      {"aa", "b", false, LineEnds::crlf},
      {"aA", "<\n>", true, LineEnds::crlf},
      {"foo", "", false, LineEnds::kept},
      {"a\rx", "R", false, LineEnds::crlf},
      {"yzx", "longer than it", true, LineEnds::kept},
  };
  TempDir dir;
  const std::string source = (dir.path() / "source").string();
  std::mt19937 random(20261216);
  int applied = 0;
  for (int round = 0; round < 300; ++round) {
    const Job& job = jobs[round % std::size(jobs)];
    writeFile(source, randomText(random, job.pattern));
    const Replaced expected = alone(source, (dir.path() / "alone").string(), job);
    for (const std::size_t block :
         {std::size_t{1}, std::size_t{3}, std::size_t{16}, std::size_t{100}, std::size_t{4096}}) {
      ParallelOutcome outcome;
      const Replaced got = shared(source, (dir.path() / "shared").string(), job, block, &outcome);
      if (!outcome.applied) {
        EXPECT_EQ(got.text, "") << "round " << round << ", block " << block;
        continue;
      }
      ++applied;
      EXPECT_TRUE(outcome.readWhole);
      EXPECT_EQ(outcome.writeError, 0);
      EXPECT_EQ(got, expected) << "round " << round << ", block " << block;
    }
  }
  // Most texts are long enough for the small blocks, or the comparison says little.
  EXPECT_GT(applied, 1000);
}

// A pattern that may span lines, or a text of fewer than four blocks, is left to one
// thread, untouched.
TEST(ParallelReplace, LeavesWhatItCannotShare) {
  TempDir dir;
  const std::string source = (dir.path() / "source").string();
  writeFile(source, std::string(1000, 'a') + "\nfoo\n");
  struct Case {
    const char* pattern;
    std::size_t block;
  };
  for (const Case c : {Case{"o\nf", 10}, Case{"foo", 300}}) {
    ParallelOutcome outcome;
    const Job job{c.pattern, "x", false, LineEnds::crlf};
    EXPECT_EQ(shared(source, (dir.path() / "out").string(), job, c.block, &outcome).text, "")
        << c.pattern;
    EXPECT_FALSE(outcome.applied) << c.pattern;
  }
}

// A file shorter than it was when opened ends where it ends: the caller's stamp of it
// tells that it changed.
TEST(ParallelReplace, EndsWhereAShorterFileEnds) {
  if (!kReadAtFromThreads)
    GTEST_SKIP() << "reads at offsets cannot share a descriptor on this host";
  TempDir dir;
  const std::string source = (dir.path() / "source").string();
  const std::string text = repeated("foo and more\r\n", 5000);
  writeFile(source, text);
  const Job job{"foo", "bar", false, LineEnds::crlf};
  const Replaced expected = alone(source, (dir.path() / "alone").string(), job);
  ParallelOutcome outcome;
  EXPECT_EQ(shared(source, (dir.path() / "shared").string(), job, 1000, &outcome, 3 * text.size()),
            expected);
  EXPECT_TRUE(outcome.applied);
}

#ifndef _WIN32
// A write that fails gives its reason and stops both threads; a read that fails leaves the
// text not read whole.
TEST(ParallelReplace, ReportsFailures) {
  TempDir dir;
  const std::string source = (dir.path() / "source").string();
  const std::string text = repeated("a line with foo in it\r\n", 200000);
  writeFile(source, text);
  const Descriptor in = openForReading(hostFiles(), source);
  {
    TextWriter full;
    full.attach(Descriptor(::open("/dev/full", O_WRONLY | O_CLOEXEC)));
    const ParallelOutcome outcome =
        replaceInParallel(in.get(), text.size(), "foo", "bar", false, LineEnds::crlf, full, 4096);
    EXPECT_TRUE(outcome.applied);
    EXPECT_EQ(outcome.writeError, ENOSPC);
  }
  {
    const Descriptor directory(::open(dir.path().c_str(), O_RDONLY | O_CLOEXEC));
    TextWriter writer;
    ASSERT_TRUE(writer.open(hostFiles(), (dir.path() / "out").string()));
    const ParallelOutcome outcome = replaceInParallel(directory.get(), text.size(), "foo", "bar",
                                                      false, LineEnds::crlf, writer, 4096);
    EXPECT_TRUE(outcome.applied);
    EXPECT_FALSE(outcome.readWhole);
  }
}
#endif

}  // namespace
}  // namespace tamblo
