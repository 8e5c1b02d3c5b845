#include "parallel_replace.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>

#include "child_process.h"
#include "file_size_limit.h"
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <functional>
#include <random>
#include <string>

#include "descriptor.h"
#include "host_files.h"
#include "interruption.h"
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
  // Learnt from the first block read, so alike only where both first blocks hold the
  // first line end: not compared here.
  bool linesEndInLf = false;
  bool operator==(const Replaced& other) const {
    return text == other.text && replacements == other.replacements;
  }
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
  return {readFile(target), replacer.replacements(), reader.linesEndInLf()};
}

// The same file replaced on `threads` threads, in blocks of `block` bytes, told that it
// holds `size` bytes (0: as many as it does).
Replaced shared(const std::string& source, const std::string& target, const Job& job,
                std::size_t threads, std::size_t block, ParallelOutcome* outcome,
                std::uint64_t size = 0) {
  const Descriptor in = openForReading(hostFiles(), source);
  TextWriter writer(job.ends);
  EXPECT_TRUE(writer.open(hostFiles(), target));
  *outcome = replaceInParallel(in.get(), size != 0 ? size : readFile(source).size(), job.pattern,
                               job.replacement, job.ignoreCase, job.ends, writer, threads, block);
  EXPECT_TRUE(writer.close());
  return {readFile(target), outcome->replacements, outcome->linesEndInLf};
}

constexpr std::size_t kThreadCounts[] = {2, 3, 4, 8};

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

// Any number of threads write what one writes, byte for byte and occurrence for occurrence,
// over random texts in blocks so small that lines, CR LF pairs and occurrences fall across
// them.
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
      const std::size_t threads =
          kThreadCounts[(round / std::size(jobs)) % std::size(kThreadCounts)];
      ParallelOutcome outcome;
      const Replaced got =
          shared(source, (dir.path() / "shared").string(), job, threads, block, &outcome);
      const std::string where = "round " + std::to_string(round) + ", block " +
                                std::to_string(block) + ", threads " + std::to_string(threads);
      if (!outcome.applied) {
        EXPECT_EQ(got.text, "") << where;
        continue;
      }
      ++applied;
      EXPECT_TRUE(outcome.readWhole) << where;
      EXPECT_EQ(outcome.writeError, 0) << where;
      EXPECT_EQ(got, expected) << where;
    }
  }
  // Most texts are long enough for the small blocks, or the comparison says little.
  EXPECT_GT(applied, 1000);
}
// Lines of many lengths, with occurrences in either case and line ends of both kinds, so
// that block edges fall inside occurrences and CR LF pairs; the first line ends as asked.
std::string mixedText(bool firstLineEndsInLf) {
  std::string text = firstLineEndsInLf ? "first\n" : "first\r\n";
  const char* const occurrences[] = {"foo", "FOO", "fOo", "fo"};
  for (int i = 0; text.size() < 40000; ++i) {
    text += "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 23), '.');
    text += occurrences[i % std::size(occurrences)];
    if (i % 7 == 0)
      text += "foofoo";
    text += i % 3 == 0 ? "\n" : "\r\n";
  }
  return text + "tail without a line end, foo";
}

// Where `pattern` begins in `text` across an edge of blocks of `block` bytes.
std::size_t occurrencesAcrossEdges(const std::string& text, const std::string& pattern,
                                   bool ignoreCase, std::size_t block) {
  const auto same = [ignoreCase](char a, char b) {
    return ignoreCase ? std::tolower(static_cast<unsigned char>(a)) ==
                            std::tolower(static_cast<unsigned char>(b))
                      : a == b;
  };
  std::size_t across = 0;
  for (auto at = text.begin();
       (at = std::search(at, text.end(), pattern.begin(), pattern.end(), same)) != text.end();
       ++at) {
    const auto start = static_cast<std::size_t>(at - text.begin());
    across += start / block != (start + pattern.size() - 1) / block ? 1 : 0;
  }
  return across;
}

// Every count of threads and size of block writes what one thread writes, counts what it
// counts and tells how the first line ends, in every way of reading the text.
TEST(ParallelReplace, SharesOutToEveryThread) {
  if (!kReadAtFromThreads)
    GTEST_SKIP() << "reads at offsets cannot share a descriptor on this host";
  const Job jobs[] = {
      {"foo", "bar", false, LineEnds::crlf},
      {"foo", "a longer one\n", true, LineEnds::crlf},
      {"foo", "", false, LineEnds::kept},
      {"FOO\r", "0", true, LineEnds::kept},
  };
  TempDir dir;
  const std::string source = (dir.path() / "source").string();
  for (const bool firstLineEndsInLf : {false, true}) {
    const std::string text = mixedText(firstLineEndsInLf);
    writeFile(source, text);
    for (const Job& job : jobs) {
      const Replaced expected = alone(source, (dir.path() / "alone").string(), job);
      ASSERT_GT(expected.replacements, 500u) << job.pattern;
      EXPECT_EQ(expected.linesEndInLf, firstLineEndsInLf && job.ends == LineEnds::crlf);
      for (const std::size_t block : {std::size_t{61}, std::size_t{509}, std::size_t{1021}}) {
        ASSERT_NE(text.size() % block, 0u);
        ASSERT_GT(occurrencesAcrossEdges(text, job.pattern, job.ignoreCase, block), 0u)
            << job.pattern << ", block " << block;
        for (const std::size_t threads : kThreadCounts) {
          const std::string where = job.pattern + ", block " + std::to_string(block) +
                                    ", threads " + std::to_string(threads);
          ParallelOutcome outcome;
          const Replaced got =
              shared(source, (dir.path() / "shared").string(), job, threads, block, &outcome);
          ASSERT_TRUE(outcome.applied) << where;
          EXPECT_EQ(outcome.threads, threads) << where;
          EXPECT_TRUE(outcome.readWhole) << where;
          EXPECT_EQ(outcome.writeError, 0) << where;
          EXPECT_EQ(got, expected) << where;
          EXPECT_EQ(got.linesEndInLf, expected.linesEndInLf) << where;
        }
      }
    }
  }
}

// Each thread takes at least kBlocksPerThread whole blocks; fewer than two threads is none.
TEST(ParallelReplace, ThreadsForTheSize) {
  struct Case {
    std::uint64_t size;
    std::size_t threads, expected;
  };
  constexpr std::size_t block = 1000;
  const Case cases[] = {
      {4 * block, 8, 2},        {4 * block - 1, 8, 1}, {100 * block, 8, 8}, {17 * block, 8, 8},
      {15 * block + 999, 8, 7}, {100 * block, 1, 1},   {100 * block, 0, 0}, {0, 8, 0},
  };
  for (const Case c : cases)
    EXPECT_EQ(threadsFor(c.size, c.threads, block), c.expected) << c.size << ", " << c.threads;
}

// A pattern that may span lines, a text of fewer than four blocks, or fewer than two
// threads asked for, is left to one thread, untouched.
TEST(ParallelReplace, LeavesWhatItCannotShare) {
  TempDir dir;
  const std::string source = (dir.path() / "source").string();
  writeFile(source, std::string(1000, 'a') + "\nfoo\n");
  struct Case {
    const char* pattern;
    std::size_t threads, block;
  };
  for (const Case c :
       {Case{"o\nf", 2, 10}, Case{"foo", 8, 300}, Case{"foo", 1, 10}, Case{"foo", 0, 10}}) {
    ParallelOutcome outcome;
    const Job job{c.pattern, "x", false, LineEnds::crlf};
    const std::string where = std::string(c.pattern) + ", threads " + std::to_string(c.threads);
    EXPECT_EQ(shared(source, (dir.path() / "out").string(), job, c.threads, c.block, &outcome).text,
              "")
        << where;
    EXPECT_FALSE(outcome.applied) << where;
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
  for (const std::size_t threads : kThreadCounts) {
    ParallelOutcome outcome;
    EXPECT_EQ(shared(source, (dir.path() / "shared").string(), job, threads, 1000, &outcome,
                     3 * text.size()),
              expected)
        << threads;
    EXPECT_TRUE(outcome.applied);
  }
}

#ifndef _WIN32
// A write that fails gives its reason and stops every thread; a read that fails leaves the
// text not read whole.
TEST(ParallelReplace, ReportsFailures) {
  TempDir dir;
  const std::string source = (dir.path() / "source").string();
  const std::string text = repeated("a line with foo in it\r\n", 200000);
  writeFile(source, text);
  const Descriptor in = openForReading(hostFiles(), source);
  for (const std::size_t threads : kThreadCounts) {
    {
      TextWriter full;
      full.attach(Descriptor(::open("/dev/full", O_WRONLY | O_CLOEXEC)));
      const ParallelOutcome outcome = replaceInParallel(in.get(), text.size(), "foo", "bar", false,
                                                        LineEnds::crlf, full, threads, 4096);
      EXPECT_TRUE(outcome.applied) << threads;
      EXPECT_EQ(outcome.writeError, ENOSPC) << threads;
    }
    {
      const Descriptor directory(::open(dir.path().c_str(), O_RDONLY | O_CLOEXEC));
      TextWriter writer;
      ASSERT_TRUE(writer.open(hostFiles(), (dir.path() / "out").string()));
      const ParallelOutcome outcome = replaceInParallel(
          directory.get(), text.size(), "foo", "bar", false, LineEnds::crlf, writer, threads, 4096);
      EXPECT_TRUE(outcome.applied) << threads;
      EXPECT_FALSE(outcome.readWhole) << threads;
    }
  }
}

// A disk that fills up halfway keeps what went out before in its order: the blocks of
// every thread up to the failure, and nothing after it.
TEST(ParallelReplace, StopsInOrderWhereTheDiskIsFull) {
  TempDir dir;
  const std::string source = (dir.path() / "source").string();
  writeFile(source, mixedText(false));
  const Job job{"foo", "bar", false, LineEnds::crlf};
  const Replaced expected = alone(source, (dir.path() / "alone").string(), job);
  const std::string target = (dir.path() / "shared").string();
  constexpr rlim_t limit = 20000;
  ASSERT_GT(expected.text.size(), 2 * limit);
  for (const std::size_t threads : kThreadCounts) {
    ParallelOutcome outcome;
    {
      const test::FileSizeLimit full(limit);
      const Descriptor in = openForReading(hostFiles(), source);
      TextWriter writer(job.ends);
      ASSERT_TRUE(writer.open(hostFiles(), target));
      outcome = replaceInParallel(in.get(), readFile(source).size(), job.pattern, job.replacement,
                                  job.ignoreCase, job.ends, writer, threads, 100);
      // The caller's own writer never wrote: the outcome tells of the failure.
      writer.close();
    }
    EXPECT_TRUE(outcome.applied) << threads;
    EXPECT_EQ(outcome.writeError, EFBIG) << threads;
    EXPECT_EQ(readFile(target), expected.text.substr(0, limit)) << threads;
  }
}

using test::inChild;

// A run asked to stop stops every thread at its first block, before any block goes out.
TEST(ParallelReplace, StopsWhenTheRunIsAskedTo) {
  if (!kReadAtFromThreads)
    GTEST_SKIP() << "reads at offsets cannot share a descriptor on this host";
  TempDir dir;
  const std::string source = (dir.path() / "source").string();
  writeFile(source, mixedText(false));
  const std::string target = (dir.path() / "shared").string();
  for (const std::size_t threads : kThreadCounts) {
    const int stopped = inChild([&] {
      catchInterruptions();
      ::raise(SIGINT);
      const Job job{"foo", "bar", false, LineEnds::crlf};
      ParallelOutcome outcome;
      const Replaced got = shared(source, target, job, threads, 100, &outcome);
      return outcome.applied && outcome.threads == threads && !outcome.readWhole && got.text.empty()
                 ? 0
                 : 1;
    });
    EXPECT_EQ(stopped, 0) << threads;
  }
}
#endif

}  // namespace
}  // namespace tamblo
