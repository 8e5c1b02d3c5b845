#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "descriptor.h"
#include "host_files.h"
#include "operations.h"
#include "target_scan.h"
#include "temp_dir.h"

#ifndef _WIN32
#include "file_size_limit.h"
#endif

namespace tamblo {
namespace {

using test::hostFiles;

namespace fs = std::filesystem;
using test::readFile;
using test::ScopedEnv;
using test::TempDir;
using test::writeFile;

#ifndef _WIN32
// No room for the whole scratch file: the entry fails instead of handing a cut text to
// the copy-back. Line by line, the text spans several write blocks, so some writes fail
// before the close; with CR LF lines a long head is copied on a second thread while the
// rest is scanned, a long tail after the block, and those copies fail.
TEST(TxtContentReplaceTxt, ScratchThatCannotBeWrittenFailsTheEntry) {
  std::string longLines;
  while (longLines.size() < 3 * kTargetScanBlock)
    longLines += "a line of the target, long enough that a few fill the scan's blocks\r\n";
  const std::string targets[] = {
      "head\nBEGIN\nold\nEND\n" + std::string(200000, 't') + "\n",
      longLines + "BEGIN\r\nold\r\nEND\r\ntail\r\n",
      "head\r\nBEGIN\r\nold\r\nEND\r\n" + longLines,
  };
  for (const std::string& target : targets) {
    TempDir dir;
    ScopedEnv drives("TAMBLO_DRIVES", (dir.path() / "drives").string());
    writeFile(dir.path() / "drives/d/src.txt", "BEGIN\nnew\nEND\n");
    writeFile(dir.path() / "drives/d/dst.txt", target);
    writeFile(dir.path() / "script", "END\nd:\\src.txt\nBEGIN\nEND\nd:\\dst.txt\n");

    State state(hostFiles());
    ASSERT_TRUE(state.scriptStream.open(hostFiles(), (dir.path() / "script").string()));
    state.scriptLine = "BEGIN";
    testing::internal::CaptureStdout();
    bool done = true;
    {
      test::FileSizeLimit limit(100000);
      done = txt_content_replace_txt(state);
    }
    EXPECT_FALSE(done) << target.size();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "write c:\\temp\\new\\temp.txt failed.\n");
    EXPECT_EQ(state.targetPath, "d:\\dst.txt");
    EXPECT_EQ(readFile(dir.path() / "drives/d/dst.txt"), target);
  }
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

    State state(hostFiles());
    state.keepLineEnds = c.keep;
    ASSERT_TRUE(state.scriptStream.open(hostFiles(), (dir.path() / "script").string()));
    state.scriptLine = "BEGIN";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(txt_content_replace_txt(state)) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
    EXPECT_EQ(readFile(dir.path() / "drives/c/temp/new/temp.txt"), c.scratch) << c.name;
  }
}

// What a transplant leaves for the driver and the check to see.
struct Outcome {
  bool done;
  std::string console, failure;
  std::size_t failureLine;
  std::vector<std::string> warnings;
  std::string scratch;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "{done " << o.done << ", console " << testing::PrintToString(o.console) << ", failure "
      << testing::PrintToString(o.failure) << " at " << o.failureLine << ", warnings "
      << testing::PrintToString(o.warnings) << ", scratch " << testing::PrintToString(o.scratch)
      << "}";
}

struct Markers {
  std::string begin, end, targetBegin, targetEnd;
};

Outcome transplant(const fs::path& dir, const Markers& m, bool keep, std::size_t scanBlock) {
  const fs::path scratch = dir / "drives/c/temp/new/temp.txt";
  fs::remove(scratch);
  writeFile(dir / "script",
            m.end + "\nd:\\src.txt\n" + m.targetBegin + "\n" + m.targetEnd + "\nd:\\dst.txt\n");
  State state(hostFiles());
  state.keepLineEnds = keep;
  EXPECT_TRUE(state.scriptStream.open(hostFiles(), (dir / "script").string()));
  state.scriptLine = m.begin;
  testing::internal::CaptureStdout();
  Outcome out{txt_content_replace_txt(state, scanBlock),
              "",
              state.failure,
              state.failureLine,
              state.warnings,
              ""};
  out.console = testing::internal::GetCapturedStdout();
  if (fs::exists(scratch))
    out.scratch = readFile(scratch);
  return out;
}

// Lines of pieces that make the cases the scan must tell apart: markers whole, cut or
// after a NUL, and line ends CR LF, LF, a lone CR and 0x1A; `crlfOnly` keeps every line
// end a CR LF, so that most targets take the copied stretches.
std::string randomText(std::mt19937& random, const Markers& m, bool crlfOnly) {
  const std::string pieces[] = {"x",
                                "yz",
                                m.begin,
                                m.end,
                                m.targetBegin,
                                m.targetEnd,
                                m.begin.substr(m.begin.empty() ? 0 : 1),
                                m.targetEnd.substr(0, 1),
                                std::string(1, '\0'),
                                "\r",
                                "\x1a",
                                "TB TE"};
  const std::string ends[] = {"\r\n", "\n", "\r\r\n", ""};
  std::string text;
  const int lines = std::uniform_int_distribution<int>(0, 12)(random);
  for (int i = 0; i < lines; ++i) {
    const int count = std::uniform_int_distribution<int>(0, 3)(random);
    for (int j = 0; j < count; ++j) {
      const std::string& piece = pieces[random() % std::size(pieces)];
      if (!crlfOnly || (piece != "\x1a" && piece != "\r"))
        text += piece;
    }
    text += crlfOnly ? std::string("\r\n") : ends[random() % std::size(ends)];
  }
  if (random() % 4 == 0)
    text += "last";
  return text;
}

// The copied stretches against the line-by-line transplant, over random sources and
// targets, both line-end modes and scan blocks so small that markers and CR LF pairs fall
// across them.
TEST(TxtContentReplaceTxt, CopiedStretchesWriteWhatLineByLineWrites) {
  const Markers markerSets[] = {
      {"BEGIN", "END", "TB", "TE"},
      {"", "", "", ""},
      {"B", "E", "B", "E"},
      {"BEGIN", "END", "T\rB", "TE"},
  };
  TempDir dir;
  ScopedEnv drives("TAMBLO_DRIVES", (dir.path() / "drives").string());
  std::mt19937 random(20261216);
  int scanned = 0;
  for (int round = 0; round < 400; ++round) {
    const Markers& m = markerSets[round % std::size(markerSets)];
    const bool keep = round % 3 == 0;
    const bool crlfOnly = round % 2 == 0;
    const std::string source = randomText(random, m, false);
    std::string target = randomText(random, m, crlfOnly);
    if (crlfOnly && round % 5 != 0) {
      // Both target markers around random lines, more random lines after them.
      std::string marked = "h\r\n";
      marked.append(m.targetBegin).append("\r\n").append(target);
      marked.append(m.targetEnd).append("\r\n").append(target);
      target = marked;
    }
    writeFile(dir.path() / "drives/d/src.txt", source);
    writeFile(dir.path() / "drives/d/dst.txt", target);

    const Outcome expected = transplant(dir.path(), m, keep, 0);
    for (const std::size_t block :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, kTargetScanBlock}) {
      EXPECT_EQ(transplant(dir.path(), m, keep, block), expected)
          << "round " << round << ", block " << block;
    }
    const Descriptor file = openForReading(hostFiles(), (dir.path() / "drives/d/dst.txt").string());
    if (scanTarget(file.get(), m.targetBegin, m.targetEnd, keep ? LineEnds::kept : LineEnds::crlf,
                   3))
      ++scanned;
  }
  // Most rounds take the copied stretches, or the comparison says little.
  EXPECT_GT(scanned, 150);
}

// The stretches found, against positions counted by hand.
TEST(TxtContentReplaceTxt, TargetScanFindsTheMarkerLines) {
  struct ScanCase {
    const char* name;
    std::string target;
    LineEnds ends;
    bool found;
    std::int64_t headEnd, tailStart;
    bool needsLineEnd;
  };
  const ScanCase cases[] = {
      {"crlf lines", "h\r\nTB\r\nold\r\nTE\r\nt\r\n", LineEnds::crlf, true, 7, 12, false},
      {"tail without a line end", "TB\r\nTE", LineEnds::crlf, true, 4, 4, true},
      {"a lone LF", "TB\r\nold\nTE\r\n", LineEnds::crlf, false, 0, 0, false},
      {"a lone LF kept", "TB\r\nold\nTE\r\n", LineEnds::kept, true, 4, 8, false},
      {"0x1a", "TB\r\nTE\r\n\x1a", LineEnds::crlf, false, 0, 0, false},
      {"marker after a NUL", std::string("x\0TB\r\nTB\r\nTE\r\n", 14), LineEnds::crlf, true, 10, 10,
       false},
      {"end marker on the begin line", "TB TE\r\nTE\r\n", LineEnds::crlf, true, 7, 7, false},
      {"no end marker", "TB\r\nold\r\n", LineEnds::crlf, false, 0, 0, false},
      {"begin line without a line end", "TB", LineEnds::kept, false, 0, 0, false},
  };
  for (const ScanCase& c : cases) {
    TempDir dir;
    writeFile(dir.path() / "t", c.target);
    const Descriptor file = openForReading(hostFiles(), (dir.path() / "t").string());
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, kTargetScanBlock}) {
      const std::optional<TargetStretches> s = scanTarget(file.get(), "TB", "TE", c.ends, block);
      ASSERT_EQ(s.has_value(), c.found) << c.name << ", block " << block;
      if (s) {
        EXPECT_EQ(s->headEnd, c.headEnd) << c.name;
        EXPECT_EQ(s->tailStart, c.tailStart) << c.name;
        EXPECT_EQ(s->tailNeedsLineEnd, c.needsLineEnd) << c.name;
      }
    }
  }
}
#endif

}  // namespace
}  // namespace tamblo
