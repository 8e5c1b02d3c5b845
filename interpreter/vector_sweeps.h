// The replacer's vector loops: where a pattern may begin, judged sixteen bytes at a time
// by its first and last bytes (which rules out nearly every false start at once), and the
// sweeps that copy text with every LF widened to CR LF and each occurrence replaced. Built
// where the compiler targets SSE2, with the thirty-two-byte sweep beside them where it can
// target AVX2 (chosen when the program starts, hasAvx2()). Elsewhere they find nothing
// and sweep nothing, and the callers' byte loops do all of it.
#pragma once

#include "vector_support.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(TAMBLO_AVX2)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tamblo {

// How far a widening sweep got: the next byte to read and the next to write, and the
// occurrences replaced so far.
struct Swept {
  const char* from;
  char* out;
  std::size_t replacements;
  bool atLong = false;  // stopped before an occurrence whose replacement it leaves to the caller
};

// What a widening sweep writes for an occurrence of a pattern of `m` bytes: `written`, of
// `r` bytes; when they fit, `written16` holds them in sixteen readable bytes.
struct SweepText {
  std::size_t m;
  const char* written;
  std::size_t r;
  const char* written16;
};

// The bytes a thirty-two-byte sweep reads beyond where it stands, and the most it writes
// beyond where it stands, with a pattern and a replacement of at most sixteen bytes each.
inline constexpr std::size_t kWideReach = 80;
inline constexpr std::size_t kWideSlack = 640;

#if defined(__SSE2__)

inline constexpr bool kVectorSweeps = true;

// A pattern as the sweeps look for it. `head` is the pattern's first sixteen bytes (in
// lower case when case is ignored) and `fold` has 0x20 where a letter may be either case.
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

// `head` and `fold` are sixteen bytes on a sixteen-byte boundary.
inline Probe probeFor(std::size_t size, char firstA, char firstB, char lastA, char lastB,
                      const char* head, const char* fold) {
  Probe probe;
  probe.firstA = _mm_set1_epi8(firstA);
  probe.firstB = _mm_set1_epi8(firstB);
  probe.lastA = _mm_set1_epi8(lastA);
  probe.lastB = _mm_set1_epi8(lastB);
  probe.head = _mm_load_si128(reinterpret_cast<const __m128i*>(head));
  probe.fold = _mm_load_si128(reinterpret_cast<const __m128i*>(fold));
  probe.whole = size >= 16 ? 0xffffu : (1u << size) - 1;
  probe.lastAt = size - 1;
  return probe;
}

// Whether a pattern of `m` bytes begins at `at`: the probe decides for sixteen bytes or
// fewer, `longMatches` for more.
template <typename LongMatches>
inline bool verified(const Probe& probe, std::size_t m, const char* at, LongMatches& longMatches) {
  return m <= 16 ? probe.matches(at) : longMatches(at);
}

// The first place in [*at, stop) where a pattern of `m` bytes begins: true with `*at`
// there, or false with `*at` where the vector loops left off, for a byte loop to go on
// from. Reads up to stop + 62 + the pattern's length.
template <bool kFolds, typename LongMatches>
inline bool findVerified(const Probe& given, std::size_t m, const char* begin, std::size_t* at,
                         std::size_t stop, LongMatches longMatches) {
  // A copy of its own, which no store of the caller's can reach.
  const Probe probe = given;
  std::size_t i = *at;
  // Most stretches hold no start at all: sixty-four bytes a step.
  for (; i + 64 <= stop; i += 64) {
    for (std::uint64_t starts = probe.starts64<kFolds>(begin + i); starts != 0;
         starts &= starts - 1) {
      const std::size_t start = i + static_cast<std::size_t>(__builtin_ctzll(starts));
      if (verified(probe, m, begin + start, longMatches)) {
        *at = start;
        return true;
      }
    }
  }
  for (; i + 16 <= stop; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i));
    for (unsigned starts = probe.starts(begin + i, bytes); starts != 0; starts &= starts - 1) {
      const std::size_t start = i + static_cast<std::size_t>(__builtin_ctz(starts));
      if (verified(probe, m, begin + start, longMatches)) {
        *at = start;
        return true;
      }
    }
  }
  *at = i;
  return false;
}

// Copies sixteen bytes at a time, each LF widened to CR LF and each occurrence replaced,
// while `from` is before `fromEnd` and `out` has `slack` bytes of room before `outEnd`
// (32 and the replacement's length, or 16 if more). Each sixteen bytes are stored whole
// and the sweep stops only at a line feed, which it widens, or where an occurrence may
// begin. A replacement longer than `inlineMost` bytes it leaves to the caller (`atLong`).
// Reads up to the pattern's length + 15 bytes ahead.
template <typename LongMatches>
inline Swept sweepWideningSse2(const Probe& given, const SweepText& text, Swept at,
                               const char* fromEnd, const char* outEnd, std::ptrdiff_t slack,
                               std::size_t inlineMost, LongMatches longMatches) {
  const Probe probe = given;
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i shortWritten = _mm_load_si128(reinterpret_cast<const __m128i*>(text.written16));
  const char* from = at.from;
  char* out = at.out;
  std::size_t count = at.replacements;
  while (from < fromEnd && outEnd - out >= slack) {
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
    const int i = __builtin_ctz(stops);
    from += i;
    out += i;
    if (((starts >> i) & 1) != 0 && verified(probe, text.m, from, longMatches)) {
      if (text.r <= 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), shortWritten);
      } else if (text.r <= inlineMost) {
        std::memcpy(out, text.written, text.r);
      } else {
        return {from, out, count, true};
      }
      out += text.r;
      from += text.m;
      ++count;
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
  return {from, out, count};
}

#else

inline constexpr bool kVectorSweeps = false;

struct Probe {};

inline Probe probeFor(std::size_t, char, char, char, char, const char*, const char*) {
  return {};
}

template <bool kFolds, typename LongMatches>
inline bool findVerified(const Probe&, std::size_t, const char*, std::size_t*, std::size_t,
                         LongMatches) {
  return false;
}

template <typename LongMatches>
inline Swept sweepWideningSse2(const Probe&, const SweepText&, Swept at, const char*, const char*,
                               std::ptrdiff_t, std::size_t, LongMatches) {
  return at;
}

#endif

#if defined(TAMBLO_AVX2)

// Copies thirty-two bytes at a time, each LF widened to CR LF and each occurrence of a
// pattern of at most sixteen bytes and no LF replaced (by at most sixteen bytes, sixteen
// readable at `text.written16`), while `from` is before `fromEnd` and `out` before
// `outEnd`. Each stretch is stored whole, and after every line feed or occurrence the
// bytes that follow it are stored again at their new place, so that a line feed costs as
// little as an occurrence. (Working out every start without a branch, or taking two places
// a stretch whether or not they hold one, was measured slower: the branch on a start
// breaks the chain from one place to the next.)
template <bool kFolds>
__attribute__((target("avx2"))) Swept sweepWideningAvx2(const Probe& probe, const SweepText& text,
                                                        Swept at, const char* fromEnd,
                                                        const char* outEnd) {
  const std::size_t m = text.m;
  const std::size_t r = text.r;
  const __m256i firstA = _mm256_broadcastsi128_si256(probe.firstA);
  const __m256i firstB = _mm256_broadcastsi128_si256(probe.firstB);
  const __m256i lastA = _mm256_broadcastsi128_si256(probe.lastA);
  const __m256i lastB = _mm256_broadcastsi128_si256(probe.lastB);
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m128i cr = _mm_cvtsi32_si128('\r');
  const __m128i replacement = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.written16));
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

#else

template <bool kFolds>
Swept sweepWideningAvx2(const Probe&, const SweepText&, Swept at, const char*, const char*) {
  return at;
}

#endif

}  // namespace tamblo
