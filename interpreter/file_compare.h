// Two files compared byte for byte, each byte read once: how far they are alike from
// the start, how far from the end, and the line ends each holds. A diff takes only the
// lines between those two stretches to its line-by-line compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tamblo {

// The line ends of some bytes.
struct LineEndTally {
  std::uint64_t lf = 0;    // LF alone
  std::uint64_t crlf = 0;  // CR LF
  char first = 0, last = 0;
  bool empty = true;

  // The tally of these bytes followed by `next`'s: a CR here and an LF there are one CR LF.
  void add(const LineEndTally& next);
  std::uint64_t lines() const { return lf + crlf; }  // LFs, alone or not
  // "LF", "CR LF", "mixed" or "none", and whether the last line goes without one.
  std::string style() const;
};

LineEndTally tallyOf(std::string_view bytes);

inline constexpr std::uint64_t kNoOffset = ~std::uint64_t{0};

struct FileComparison {
  bool same = false;
  // Where the diff takes up the lines: the start of the line that holds the first byte
  // that differs, or of one up to `context` lines before it; the same in both files.
  std::uint64_t resumeAt = 0;
  std::uint64_t resumeLine = 0;  // the index of that line, from 0
  // A line start in each file from which the two are alike to their ends (kNoOffset
  // when there is none); never inside the stretch alike from the start.
  std::uint64_t oldTailAt = kNoOffset, newTailAt = kNoOffset;
  LineEndTally oldEnds, newEnds;
};

// Compares `oldFile` with `newFile` (host paths) as they were when opened. False, with
// `err` saying which could not be opened or read, or kDiffStopped when the run is asked
// to stop.
bool compareFiles(const std::string& oldFile, const std::string& newFile, std::size_t context,
                  FileComparison& result, std::string* err);

}  // namespace tamblo
