// Finding and replacing a text in a stream of bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text_stream.h"

namespace tamblo {

struct Probe;

// Byte equality; under `ignoreCase` an ASCII letter also equals its other case. No other
// byte folds.
bool sameChar(char a, char b, bool ignoreCase);
bool sameText(std::string_view a, std::string_view b, bool ignoreCase);

// Replaces every non-overlapping occurrence of a pattern, left to right, in text that
// arrives in pieces of any size, and writes the result as text. Memory stays at one piece
// plus a carry of fewer bytes than the pattern, held back because it may begin an
// occurrence that the next piece completes. Line ends go out as `out` writes them.
class StreamReplacer {
 public:
  // `pattern` must not be empty.
  StreamReplacer(std::string pattern, std::string replacement, bool ignoreCase, TextWriter& out);

  void feed(std::string_view piece);
  // With kept line ends: reads the next block of `reader` straight into the writer's
  // buffer and replaces in it by edits, so that the bytes between occurrences are copied
  // by nobody but the system. False at the end of the text, on an error, and once the
  // occurrences turn out dense (edits would then cost more than copies): the caller goes
  // on with feed(). Call before any other read of `reader`.
  bool readInPlace(TextReader& reader);
  // Writes out the carry; call once after the last piece.
  void finish();

  std::size_t replacements() const { return replacements_; }

 private:
  class WideningScan;

  // The pattern as the vector sweeps look for it, and whether it has letters of either case
  // at its ends.
  Probe probe() const;
  bool folds() const;
  // Whether the pattern's bytes after the first follow at `at`, which must leave room.
  bool restMatches(const char* at) const;
  // Writes `text` from `done` on, replacing the occurrences that begin before `limit`;
  // returns where it stopped: at `limit` or after an occurrence that ends beyond it, or
  // earlier at a possible occurrence that the end of `text` leaves undecided.
  std::size_t scan(std::string_view text, std::size_t done, std::size_t limit);
  // The same for a writer that widens line ends: one sweep copies, widens and looks for
  // occurrences.
  std::size_t scanWidening(std::string_view text, std::size_t done, std::size_t limit);
  // The same for a writer that keeps line ends: the bytes between occurrences go out as
  // they are, in one piece each.
  std::size_t scanKept(std::string_view text, std::size_t done, std::size_t limit);
  // Where the next occurrence begins in [at, limit), or a possible one that the end of
  // `text` leaves undecided; `limit` when there is none, `at` when it is past `limit`.
  std::size_t nextOccurrence(std::string_view text, std::size_t at, std::size_t limit) const;
  // Replaces in `text` from `done` on and keeps an undecided tail as the carry.
  void process(std::string_view text, std::size_t done);

  std::string pattern_;
  std::string replacement_;
  std::string written_;  // the replacement as `out_` writes it: LF as CR LF unless kept
  bool ignoreCase_;
  char first_;
  char firstOther_;  // the first byte in its other case, or itself
  char last_;
  char lastOther_;
  // Sixteen-byte forms for the vector sweeps: the pattern (in lower case when case is
  // ignored) with 0x20 where a letter may be either case, and the written replacement,
  // when they fit.
  alignas(16) char head_[16] = {};
  alignas(16) char fold_[16] = {};
  alignas(16) char written16_[16] = {};
  bool kept_;  // `out_` keeps line ends
  // The thirty-two-byte widening sweep applies: the processor has it, and the pattern has
  // no LF and, as the replacement written, fits in sixteen bytes.
  bool wide_;
  TextWriter& out_;
  std::string carry_;
  std::size_t replacements_ = 0;
  bool copying_ = false;  // readInPlace() has handed over to feed()
};

}  // namespace tamblo
