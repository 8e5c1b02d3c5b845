#include "matcher.h"

#include <cstring>

namespace tamblo {

namespace {

char otherCase(char c) {
  if (c >= 'a' && c <= 'z')
    return static_cast<char>(c - 32);
  if (c >= 'A' && c <= 'Z')
    return static_cast<char>(c + 32);
  return c;
}

// The first byte in [from, end) equal to `a` or `b`, or end.
const char* findEither(const char* from, const char* end, char a, char b) {
  const void* pa = std::memchr(from, a, static_cast<std::size_t>(end - from));
  if (a == b)
    return pa ? static_cast<const char*>(pa) : end;
  // Only the stretch before the first `a` needs searching for `b`.
  const char* limit = pa ? static_cast<const char*>(pa) : end;
  const void* pb = std::memchr(from, b, static_cast<std::size_t>(limit - from));
  return pb ? static_cast<const char*>(pb) : limit;
}

// Byte equality of two short runs; cheaper than a call for the few bytes after a first
// byte that matched.
bool sameBytes(const char* a, const char* b, std::size_t n) {
  if (n > 16)
    return std::memcmp(a, b, n) == 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i])
      return false;
  }
  return true;
}

}  // namespace

bool sameChar(char a, char b, bool ignoreCase) {
  return a == b || (ignoreCase && otherCase(a) == b && otherCase(a) != a);
}

bool sameText(std::string_view a, std::string_view b, bool ignoreCase) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!sameChar(a[i], b[i], ignoreCase))
      return false;
  }
  return true;
}

StreamReplacer::StreamReplacer(std::string pattern, std::string replacement, bool ignoreCase,
                               Sink sink)
    : pattern_(std::move(pattern)),
      replacement_(std::move(replacement)),
      ignoreCase_(ignoreCase),
      sink_(std::move(sink)) {}

std::size_t StreamReplacer::find(std::string_view text, std::size_t from) const {
  const std::size_t m = pattern_.size();
  if (text.size() < m)
    return std::string_view::npos;
  const char first = pattern_[0];
  const char firstOther = ignoreCase_ ? otherCase(first) : first;
  const char* end = text.data() + (text.size() - m + 1);  // last possible start + 1
  for (const char* p = text.data() + from; p < end; ++p) {
    p = findEither(p, end, first, firstOther);
    if (p == end)
      break;
    bool rest = ignoreCase_ ? sameText(std::string_view(p + 1, m - 1),
                                       std::string_view(pattern_).substr(1), true)
                            : sameBytes(p + 1, pattern_.data() + 1, m - 1);
    if (rest)
      return static_cast<std::size_t>(p - text.data());
  }
  return std::string_view::npos;
}

void StreamReplacer::feed(std::string_view piece) {
  const std::size_t m = pattern_.size();
  if (carry_.empty()) {
    process(piece, 0);
    return;
  }
  if (piece.size() < m - 1) {
    // Too short to settle the carry: go on with both as one text.
    std::string text = std::move(carry_);
    carry_.clear();
    text.append(piece);
    process(text, 0);
    return;
  }
  // Occurrences that begin in the carry end within its next m - 1 bytes; the rest of
  // the piece is searched where it lies, without copying it.
  const std::string join = carry_ + std::string(piece.substr(0, m - 1));
  const std::size_t carried = carry_.size();
  carry_.clear();
  std::size_t done = 0;
  for (std::size_t at = find(join, done); at != std::string_view::npos && at < carried;
       at = find(join, done)) {
    done = replace(join, done, at);
  }
  if (done < carried)
    sink_(std::string_view(join).substr(done, carried - done));
  process(piece, done > carried ? done - carried : 0);
}

std::size_t StreamReplacer::replace(std::string_view text, std::size_t done, std::size_t at) {
  sink_(text.substr(done, at - done));
  sink_(replacement_);
  ++replacements_;
  return at + pattern_.size();
}

void StreamReplacer::process(std::string_view text, std::size_t done) {
  for (std::size_t at = find(text, done); at != std::string_view::npos; at = find(text, done))
    done = replace(text, done, at);
  // The last pattern-length-minus-one bytes may begin an occurrence that ends in the
  // next piece; everything before them is final.
  std::size_t keep = std::min(text.size() - done, pattern_.size() - 1);
  std::size_t final = text.size() - keep;
  if (final > done)
    sink_(text.substr(done, final - done));
  carry_.assign(text.substr(final));
}

void StreamReplacer::finish() {
  if (!carry_.empty())
    sink_(carry_);
  carry_.clear();
}

}  // namespace tamblo
