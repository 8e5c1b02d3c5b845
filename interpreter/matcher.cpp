#include "matcher.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

#include "ascii_case.h"
#include "text_encoding.h"

namespace tamblo {

namespace {

char otherCase(char c) {
  const char lower = asciiLower(c);
  return lower != c ? lower : asciiUpper(c);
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

// Free room that a sweep asks for before it begins; less is written out first.
constexpr std::size_t kSweepRoom = 256;

}  // namespace

bool sameChar(char a, char b, bool ignoreCase) {
  return a == b || (ignoreCase && asciiLower(a) == asciiLower(b));
}

bool sameText(std::string_view a, std::string_view b, bool ignoreCase) {
  return ignoreCase ? sameIgnoringAsciiCase(a, b) : a == b;
}

StreamReplacer::StreamReplacer(std::string pattern, std::string replacement, bool ignoreCase,
                               TextWriter& out)
    : pattern_(std::move(pattern)),
      replacement_(std::move(replacement)),
      ignoreCase_(ignoreCase),
      first_(pattern_[0]),
      firstOther_(ignoreCase ? otherCase(first_) : first_),
      plainReplacement_(replacement_.find('\n') == std::string::npos),
      kept_(out.lineEnds() == LineEnds::kept),
      out_(out) {}

inline bool StreamReplacer::restMatches(const char* at) const {
  const std::size_t rest = pattern_.size() - 1;
  if (ignoreCase_)
    return sameText(std::string_view(at + 1, rest), std::string_view(pattern_).substr(1), true);
  return sameBytes(at + 1, pattern_.data() + 1, rest);
}

std::size_t StreamReplacer::nextFirst(std::string_view text, std::size_t at,
                                      std::size_t limit) const {
  if (at >= limit)
    return at;
  const char* const begin = text.data();
  if (first_ == firstOther_) {
    const void* hit = std::memchr(begin + at, first_, limit - at);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - begin) : limit;
  }
#if defined(__SSE2__)
  // Sixteen bytes at a time, as the CR LF sweep does: letters are common first bytes.
  const __m128i wantA = _mm_set1_epi8(first_);
  const __m128i wantB = _mm_set1_epi8(firstOther_);
  for (; limit - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + at));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB))));
    if (mask != 0)
      return at + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (at < limit && begin[at] != first_ && begin[at] != firstOther_)
    ++at;
  return at;
}

std::size_t StreamReplacer::scanKept(std::string_view text, std::size_t done, std::size_t limit) {
  const std::size_t m = pattern_.size();
  std::size_t written = done;  // the bytes before it have gone out
  std::size_t at = nextFirst(text, done, limit);
  for (; at < limit; at = nextFirst(text, at, limit)) {
    if (text.size() - at < m)
      break;
    if (!restMatches(text.data() + at)) {
      ++at;
      continue;
    }
    // Mostly a line's worth and a few bytes: one copy into the buffer, no calls.
    const std::size_t stretch = at - written;
    const std::size_t r = replacement_.size();
    std::span<char> room = out_.room(std::min(stretch + r, kSweepRoom));
    if (room.size() >= stretch + r) {
      std::memcpy(room.data(), text.data() + written, stretch);
      std::memcpy(room.data() + stretch, replacement_.data(), r);
      out_.commit(room.data() + stretch + r);
    } else {
      out_.write(text.substr(written, stretch));
      out_.write(replacement_);
    }
    at += m;
    written = at;
    ++replacements_;
  }
  if (at > written)
    out_.write(text.substr(written, at - written));
  return at;
}

std::size_t StreamReplacer::scan(std::string_view text, std::size_t done, std::size_t limit) {
  if (kept_)
    return scanKept(text, done, limit);
  const char* from = text.data() + done;
  const char* const stop = text.data() + limit;
  const char* const end = text.data() + text.size();
  const std::size_t m = pattern_.size();
  const std::size_t r = replacement_.size();
  // The bytes between occurrences go out in sweeps that also find the next byte that may
  // begin one; the free room of the buffer bounds each sweep at two bytes out per byte in.
  while (from < stop) {
    std::span<char> room =
        out_.room(std::min(2 * static_cast<std::size_t>(stop - from), kSweepRoom));
    char* out = room.data();
    char* roomEnd = out + room.size();
    for (;;) {
      const char* const sweepEnd =
          from + std::min(stop - from, static_cast<std::ptrdiff_t>((roomEnd - out) / 2));
      if (sweepEnd == from)
        break;
      from = first_ == firstOther_ ? encodeText<1>(from, sweepEnd, out, first_)
                                   : encodeText<2>(from, sweepEnd, out, first_, firstOther_);
      if (from == sweepEnd)
        continue;
      if (static_cast<std::size_t>(end - from) < m) {
        out_.commit(out);
        return static_cast<std::size_t>(from - text.data());
      }
      if (restMatches(from)) {
        if (plainReplacement_ && static_cast<std::size_t>(roomEnd - out) >= r) {
          // Mostly a few bytes: a call would cost more than the copy.
          for (const char c : replacement_)
            *out++ = c;
        } else {
          out_.commit(out);
          out_.write(replacement_);
          room = out_.room(kSweepRoom);
          out = room.data();
          roomEnd = out + room.size();
        }
        from += m;
        ++replacements_;
        continue;
      }
      // A byte that begins no occurrence; it has its two bytes of room like any other.
      if (*from == '\n')
        *out++ = '\r';
      *out++ = *from++;
    }
    out_.commit(out);
  }
  return static_cast<std::size_t>(from - text.data());
}

void StreamReplacer::process(std::string_view text, std::size_t done) {
  done = scan(text, done, text.size());
  carry_.assign(text.substr(done));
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
  // Occurrences that begin in the carry end within the next m - 1 bytes, so are all
  // decided there; the rest of the piece is searched where it lies, without copying it.
  const std::string join = carry_ + std::string(piece.substr(0, m - 1));
  const std::size_t carried = carry_.size();
  carry_.clear();
  const std::size_t done = scan(join, 0, carried);
  process(piece, done - carried);
}

void StreamReplacer::finish() {
  out_.write(carry_);
  carry_.clear();
}

}  // namespace tamblo
