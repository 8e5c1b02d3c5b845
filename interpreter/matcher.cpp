#include "matcher.h"

#include "vector_support.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(TAMBLO_AVX2)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ascii_case.h"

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
constexpr std::size_t kSweepRoom = 4096;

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
      last_(pattern_.back()),
      lastOther_(ignoreCase ? otherCase(last_) : last_),
      kept_(out.lineEnds() == LineEnds::kept),
      wide_(hasAvx2() && pattern_.size() <= 16 && pattern_.find('\n') == std::string::npos),
      out_(out) {
  for (const char c : replacement_) {
    if (c == '\n' && !kept_)
      written_ += '\r';
    written_ += c;
  }
  for (std::size_t i = 0; i < pattern_.size() && i < sizeof head_; ++i) {
    const bool letter = ignoreCase_ && otherCase(pattern_[i]) != pattern_[i];
    head_[i] = letter ? asciiLower(pattern_[i]) : pattern_[i];
    fold_[i] = letter ? 0x20 : 0;
  }
  if (written_.size() <= sizeof written16_)
    std::memcpy(written16_, written_.data(), written_.size());
  else
    wide_ = false;
}

inline bool StreamReplacer::restMatches(const char* at) const {
  const std::size_t rest = pattern_.size() - 1;
  if (ignoreCase_)
    return sameText(std::string_view(at + 1, rest), std::string_view(pattern_).substr(1), true);
  return sameBytes(at + 1, pattern_.data() + 1, rest);
}

#if defined(__SSE2__)

namespace {

// The vector sweeps' view of a pattern: where it may begin within sixteen bytes, judged by
// its first and last bytes (which rules out nearly every false start at once), and whether
// it begins at a place that leaves sixteen bytes to read.
struct Probe {
  __m128i firstA, firstB, lastA, lastB, head, fold;
  unsigned whole;  // the pattern's bytes among sixteen, when it has no more
  std::size_t lastAt;

  // The positions in [at, at + 16) where an occurrence may begin; reads up to
  // at + lastAt + 16. Without `kFolds` only the bytes as given are looked for.
  template <bool kFolds = true>
  unsigned starts(const char* at, __m128i bytes) const {
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + lastAt));
    __m128i first = _mm_cmpeq_epi8(bytes, firstA);
    __m128i last = _mm_cmpeq_epi8(tail, lastA);
    if constexpr (kFolds) {
      first = _mm_or_si128(first, _mm_cmpeq_epi8(bytes, firstB));
      last = _mm_or_si128(last, _mm_cmpeq_epi8(tail, lastB));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(first, last)));
  }
  // The same for [at, at + 64), bit i for at + i.
  template <bool kFolds>
  std::uint64_t starts64(const char* at) const {
    std::uint64_t all = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
      all |= std::uint64_t{starts<kFolds>(at + 16 * i, bytes)} << (16 * i);
    }
    return all;
  }
  // Whether a pattern of at most sixteen bytes begins at `at`; reads sixteen bytes.
  bool matches(const char* at) const {
    const __m128i bytes = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), fold);
    return (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, head))) & whole) == whole;
  }
};

Probe probeFor(std::string_view pattern, char firstA, char firstB, char lastA, char lastB,
               const char* head, const char* fold) {
  Probe probe;
  probe.firstA = _mm_set1_epi8(firstA);
  probe.firstB = _mm_set1_epi8(firstB);
  probe.lastA = _mm_set1_epi8(lastA);
  probe.lastB = _mm_set1_epi8(lastB);
  probe.head = _mm_load_si128(reinterpret_cast<const __m128i*>(head));
  probe.fold = _mm_load_si128(reinterpret_cast<const __m128i*>(fold));
  probe.whole = pattern.size() >= 16 ? 0xffffu : (1u << pattern.size()) - 1;
  probe.lastAt = pattern.size() - 1;
  return probe;
}

#if defined(TAMBLO_AVX2)

// How far a widening sweep got: the next byte to read and the next to write.
struct Swept {
  const char* from;
  char* out;
  std::size_t replacements;
};

// The bytes a widening sweep of thirty-two bytes reads beyond where it stands, and the most
// it writes beyond where it stands, with a pattern and a replacement of at most sixteen
// bytes each.
constexpr std::size_t kWideReach = 80;
constexpr std::size_t kWideSlack = 640;

// Copies thirty-two bytes at a time, each LF widened to CR LF and each occurrence of a
// pattern of at most sixteen bytes and no LF replaced by `written` (at most sixteen bytes,
// sixteen readable), while `from` is before `fromEnd` and `out` before `outEnd`. Each
// stretch is stored whole, and after every line feed or occurrence the bytes that follow
// it are stored again at their new place, so that a line feed costs as little as an
// occurrence. (Working out every start without a branch, or taking two places a stretch
// whether or not they hold one, was measured slower: the branch on a start breaks the
// chain from one place to the next.)
template <bool kFolds>
__attribute__((target("avx2"))) Swept sweepWideningAvx2(const Probe& probe, std::size_t m,
                                                        const char* written, std::size_t r,
                                                        Swept at, const char* fromEnd,
                                                        const char* outEnd) {
  const __m256i firstA = _mm256_broadcastsi128_si256(probe.firstA);
  const __m256i firstB = _mm256_broadcastsi128_si256(probe.firstB);
  const __m256i lastA = _mm256_broadcastsi128_si256(probe.lastA);
  const __m256i lastB = _mm256_broadcastsi128_si256(probe.lastB);
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m128i cr = _mm_cvtsi32_si128('\r');
  const __m128i replacement = _mm_loadu_si128(reinterpret_cast<const __m128i*>(written));
  const char* from = at.from;
  char* out = at.out;
  std::size_t count = 0;
  while (from < fromEnd && out < outEnd) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + m - 1));
    __m256i first = _mm256_cmpeq_epi8(bytes, firstA);
    __m256i last = _mm256_cmpeq_epi8(tail, lastA);
    if constexpr (kFolds) {
      first = _mm256_or_si256(first, _mm256_cmpeq_epi8(bytes, firstB));
      last = _mm256_or_si256(last, _mm256_cmpeq_epi8(tail, lastB));
    }
    const auto starts =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(first, last)));
    const auto feeds =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, lf)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
    std::uint64_t events = starts | feeds;
    // The byte at from + i goes to out + i + grown.
    std::ptrdiff_t grown = 0;
    std::size_t next = 32;
    while (events != 0) {
      const auto i = static_cast<std::size_t>(__builtin_ctzll(events));
      // A start that is no occurrence inserts nothing and skips nothing.
      const bool found = ((starts >> i) & 1) != 0 && probe.matches(from + i);
      const std::size_t skip = found ? m : 0;
      const std::size_t length = found ? r : (feeds >> i) & 1;
      const __m128i insert = _mm_blendv_epi8(
          cr, replacement, _mm_set1_epi8(static_cast<char>(-static_cast<int>(found))));
      char* const to = out + i + grown;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), insert);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + length),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + skip)));
      grown += static_cast<std::ptrdiff_t>(length) - static_cast<std::ptrdiff_t>(skip);
      count += found;
      events &= events - 1;
      events &= ~std::uint64_t{0} << (i + skip);
      next = std::max(next, i + skip);
    }
    from += next;
    out += static_cast<std::ptrdiff_t>(next) + grown;
  }
  return {from, out, at.replacements + count};
}

#endif

}  // namespace

#endif

std::size_t StreamReplacer::nextOccurrence(std::string_view text, std::size_t at,
                                           std::size_t limit) const {
  if (at >= limit)
    return at;
  const std::size_t m = pattern_.size();
  const char* const begin = text.data();
#if defined(__SSE2__)
  // Sixteen starts at a time while both loads, and a check of what they find, stay
  // inside the text.
  const std::size_t reach = std::max<std::size_t>(m + 15, 32);
  if (text.size() >= reach) {
    const Probe probe = probeFor(pattern_, first_, firstOther_, last_, lastOther_, head_, fold_);
    const std::size_t stop = std::min(limit, text.size() - reach + 1);
    // Most stretches hold no start at all: sixty-four bytes a step.
    const bool folds = first_ != firstOther_ || last_ != lastOther_;
    for (; at + 64 <= stop; at += 64) {
      std::uint64_t starts =
          folds ? probe.starts64<true>(begin + at) : probe.starts64<false>(begin + at);
      for (; starts != 0; starts &= starts - 1) {
        const std::size_t start = at + static_cast<std::size_t>(__builtin_ctzll(starts));
        if (m <= 16 ? probe.matches(begin + start) : restMatches(begin + start))
          return start;
      }
    }
    for (; at + 16 <= stop; at += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + at));
      for (unsigned starts = probe.starts(begin + at, bytes); starts != 0; starts &= starts - 1) {
        const std::size_t start = at + static_cast<std::size_t>(__builtin_ctz(starts));
        if (m <= 16 ? probe.matches(begin + start) : restMatches(begin + start))
          return start;
      }
    }
  }
#endif
  for (; at < limit; ++at) {
    if (begin[at] != first_ && begin[at] != firstOther_)
      continue;
    if (text.size() - at < m || restMatches(begin + at))
      return at;
  }
  return limit;
}

std::size_t StreamReplacer::scanKept(std::string_view text, std::size_t done, std::size_t limit) {
  const std::size_t m = pattern_.size();
  const std::size_t r = written_.size();
  std::size_t written = done;  // the bytes before it have gone out
  std::size_t at = nextOccurrence(text, done, limit);
  for (; at < limit && text.size() - at >= m; at = nextOccurrence(text, at, limit)) {
    // Mostly a line's worth and a few bytes: one copy into the buffer, no calls.
    const std::size_t stretch = at - written;
    std::span<char> room = out_.room(std::min(stretch + r, kSweepRoom));
    if (room.size() >= stretch + r) {
      std::memcpy(room.data(), text.data() + written, stretch);
      std::memcpy(room.data() + stretch, written_.data(), r);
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
  return kept_ ? scanKept(text, done, limit) : scanWidening(text, done, limit);
}

std::size_t StreamReplacer::scanWidening(std::string_view text, std::size_t done,
                                         std::size_t limit) {
  const char* from = text.data() + done;
  const char* const stop = text.data() + limit;
  const char* const end = text.data() + text.size();
  const std::size_t m = pattern_.size();
  const std::size_t r = written_.size();
  char* out = nullptr;
  char* roomEnd = nullptr;
  // Commits what the sweep wrote, then takes the free end of the buffer.
  auto refill = [&](std::size_t wanted) {
    if (out != nullptr)
      out_.commit(out);
    std::span<char> room = out_.room(wanted);
    out = room.data();
    roomEnd = out + room.size();
  };
  // A replacement too long to copy in the sweep goes out through the writer.
  auto writeLong = [&]() {
    out_.commit(out);
    out_.write(replacement_);
    out = nullptr;
    refill(kSweepRoom);
  };
  refill(std::min(2 * static_cast<std::size_t>(stop - from), kSweepRoom));
#if defined(__SSE2__)
  // Sixteen bytes at a time: each is stored whole and the sweep stops only at a line
  // feed, which it widens, or where an occurrence may begin. It reads up to `reach` bytes
  // ahead and writes up to `slack` bytes per step.
  const Probe probe = probeFor(pattern_, first_, firstOther_, last_, lastOther_, head_, fold_);
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i shortWritten = _mm_load_si128(reinterpret_cast<const __m128i*>(written16_));
  const bool inlineCopy = r <= kSweepRoom / 4;
  const std::size_t reach = std::max<std::size_t>(m + 15, 32);
  const std::ptrdiff_t slack = static_cast<std::ptrdiff_t>(32 + std::max<std::size_t>(r, 16));
  const char* const fastEnd = text.size() >= reach && limit >= 16
                                  ? text.data() + std::min(limit - 15, text.size() - reach + 1)
                                  : text.data();
#endif
#if defined(TAMBLO_AVX2)
  const bool folds = first_ != firstOther_ || last_ != lastOther_;
  const char* const wideEnd = wide_ && text.size() >= kWideReach && limit >= 32
                                  ? text.data() + std::min(limit - 31, text.size() - kWideReach + 1)
                                  : text.data();
#endif
  while (from < stop) {
#if defined(TAMBLO_AVX2)
    if (from < wideEnd) {
      if (static_cast<std::size_t>(roomEnd - out) <= kWideSlack)
        refill(kSweepRoom);
      const Swept at{from, out, replacements_};
      const Swept swept = folds ? sweepWideningAvx2<true>(probe, m, written16_, r, at, wideEnd,
                                                          roomEnd - kWideSlack)
                                : sweepWideningAvx2<false>(probe, m, written16_, r, at, wideEnd,
                                                           roomEnd - kWideSlack);
      from = swept.from;
      out = swept.out;
      replacements_ = swept.replacements;
    }
#endif
#if defined(__SSE2__)
    if (from < fastEnd && roomEnd - out < slack)
      refill(kSweepRoom);
    while (from < fastEnd && roomEnd - out >= slack) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
      const unsigned starts = probe.starts(from, bytes);
      const unsigned stops =
          starts | static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
      if (stops == 0) {
        from += 16;
        out += 16;
        continue;
      }
      const int at = __builtin_ctz(stops);
      from += at;
      out += at;
      if (((starts >> at) & 1) != 0 && (m <= 16 ? probe.matches(from) : restMatches(from))) {
        if (r <= 16) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out), shortWritten);
          out += r;
        } else if (inlineCopy) {
          std::memcpy(out, written_.data(), r);
          out += r;
        } else {
          writeLong();
        }
        from += m;
        ++replacements_;
        continue;
      }
      // A line feed, or a byte that begins no occurrence: already stored.
      if (*from == '\n') {
        out[0] = '\r';
        out[1] = '\n';
        ++out;
      }
      ++out;
      ++from;
    }
    if (from >= stop)
      break;
#endif
    // One byte, or one occurrence, at a time near the ends of the text or the buffer.
    if (roomEnd - out < 2)
      refill(2);
    if (*from == first_ || *from == firstOther_) {
      if (static_cast<std::size_t>(end - from) < m)
        break;
      if (restMatches(from)) {
        if (static_cast<std::size_t>(roomEnd - out) >= r) {
          std::memcpy(out, written_.data(), r);
          out += r;
        } else {
          writeLong();
        }
        from += m;
        ++replacements_;
        continue;
      }
    }
    if (*from == '\n')
      *out++ = '\r';
    *out++ = *from++;
  }
  out_.commit(out);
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

bool StreamReplacer::readInPlace(TextReader& reader) {
  // A read of this size needs no more of the buffer than a sweep, and an occurrence more
  // than once in this many bytes is cheaper copied than cut out. The edits' texts are
  // kept until their block is written: a long replacement is written as the sweep
  // writes it.
  constexpr std::size_t kRead = std::size_t{64} * 1024;
  constexpr std::size_t kDenseEvery = 256;
  constexpr std::size_t kLongestEdit = 1024;
  if (!kept_ || copying_)
    return false;
  const std::size_t m = pattern_.size();
  const std::span<char> room = out_.room(carry_.size() + kRead);
  // A writer's buffer too small to read into is left to feed() too.
  if (replacement_.size() > kLongestEdit || room.size() <= carry_.size()) {
    copying_ = true;
    return false;
  }
  char* const start = room.data();
  std::memcpy(start, carry_.data(), carry_.size());
  const std::ptrdiff_t got =
      reader.readInto(start + carry_.size(), std::min(room.size() - carry_.size(), kRead));
  if (got <= 0)
    return false;
  const std::string_view text(start, carry_.size() + static_cast<std::size_t>(got));
  // Places that the next read may complete into an occurrence wait for it.
  const std::size_t limit = text.size() >= m ? text.size() - (m - 1) : 0;
  const std::size_t most = text.size() / kDenseEvery;
  std::size_t at = 0;
  std::size_t found = 0;
  for (std::size_t next = nextOccurrence(text, 0, limit); next < limit;
       next = nextOccurrence(text, at, limit)) {
    // Too many: what is left of the read goes to feed() as its carry.
    if (found == most) {
      copying_ = true;
      break;
    }
    out_.replaceInBuffer(start + next, m, replacement_);
    at = next + m;
    ++found;
  }
  replacements_ += found;
  const std::size_t settled = copying_ ? at : std::max(at, limit);
  carry_.assign(text.substr(settled));
  out_.commit(start + settled);
  return !copying_;
}

void StreamReplacer::finish() {
  // Mostly fewer bytes than the pattern, but readInPlace() may hand over a long carry.
  const std::string rest = std::move(carry_);
  carry_.clear();
  out_.write(std::string_view(rest).substr(scan(rest, 0, rest.size())));
}

}  // namespace tamblo
