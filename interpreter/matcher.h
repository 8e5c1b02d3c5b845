// Finding and replacing a text in a stream of bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tamblo {

// Byte equality; under `ignoreCase` an ASCII letter also equals its other case. No other
// byte folds.
bool sameChar(char a, char b, bool ignoreCase);
bool sameText(std::string_view a, std::string_view b, bool ignoreCase);

// Replaces every non-overlapping occurrence of a pattern, left to right, in text that
// arrives in pieces of any size. Memory stays at one piece plus a carry of fewer bytes
// than the pattern, held back because it may begin an occurrence that the next piece
// completes.
class StreamReplacer {
 public:
  using Sink = std::function<void(std::string_view)>;

  // `pattern` must not be empty.
  StreamReplacer(std::string pattern, std::string replacement, bool ignoreCase, Sink sink);

  void feed(std::string_view piece);
  // Writes out the carry; call once after the last piece.
  void finish();

  std::size_t replacements() const { return replacements_; }

 private:
  // Position of the next occurrence in `text` at or after `from`, or npos.
  std::size_t find(std::string_view text, std::size_t from) const;
  // Writes `text` from `done` up to the occurrence at `at`, then the replacement; returns
  // the position after the occurrence.
  std::size_t replace(std::string_view text, std::size_t done, std::size_t at);
  // Replaces in `text` from `done` on and keeps its unfinished tail as the carry.
  void process(std::string_view text, std::size_t done);

  std::string pattern_;
  std::string replacement_;
  bool ignoreCase_;
  Sink sink_;
  std::string carry_;
  std::size_t replacements_ = 0;
};

}  // namespace tamblo
