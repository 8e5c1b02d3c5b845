// The line ends of text: widened on output in one fast step that callers can also use to
// look for bytes on the way, and narrowed on input.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamblo {

// Ends a text read with CR LF line ends: what follows it is not read.
inline constexpr char kEndOfText = 0x1A;

// Copies [from, end) to `out` with every LF written as CR LF; stops before the first byte
// equal to `a` (`kStops` 1) or to `a` or `b` (`kStops` 2). Returns where it stopped and advances
// `out`, which must have room for twice the bytes in [from, end). Inline, since callers that look
// for a text run it once per occurrence.
template <int kStops>
inline const char* encodeText(const char* from, const char* end, char*& out, char a = '\n',
                              char b = '\n') {
  char* to = out;
#if defined(__SSE2__)
  // Sixteen bytes at a time: most hold no line end and nothing sought, and go out whole.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i wantA = _mm_set1_epi8(a);
  const __m128i wantB = _mm_set1_epi8(b);
  while (end - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    __m128i hits = _mm_cmpeq_epi8(bytes, lf);
    if constexpr (kStops >= 1)
      hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, wantA));
    if constexpr (kStops >= 2)
      hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, wantB));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
    if (mask == 0) {
      from += 16;
      to += 16;
      continue;
    }
    const int at = __builtin_ctz(mask);
    from += at;
    to += at;
    if (kStops > 0 && (*from == a || (kStops > 1 && *from == b))) {
      out = to;
      return from;
    }
    *to++ = '\r';
    *to++ = '\n';
    ++from;
  }
#endif
  for (; from < end; ++from) {
    if (kStops > 0 && (*from == a || (kStops > 1 && *from == b)))
      break;
    if (*from == '\n')
      *to++ = '\r';
    *to++ = *from;
  }
  out = to;
  return from;
}

// Copies [from, end) to `out` with every CR LF read as LF and a lone CR kept; a CR that
// ends the bytes is left unread unless `last`, since the byte after it decides what it
// is. Returns where it stopped and advances `out`, which may be `from` itself.
inline const char* decodeText(const char* from, const char* end, char*& out, bool last) {
  while (from < end) {
    const auto* cr = static_cast<const char*>(std::memchr(from, '\r', end - from));
    const char* plain = cr ? cr : end;
    std::memmove(out, from, static_cast<std::size_t>(plain - from));
    out += plain - from;
    from = plain;
    if (!cr)
      break;
    if (from + 1 < end) {
      const bool pair = from[1] == '\n';
      *out++ = pair ? '\n' : '\r';
      from += pair ? 2 : 1;
    } else if (last) {
      *out++ = *from++;
    } else {
      break;  // decided by the next bytes
    }
  }
  return from;
}

// Whether the first line end of [from, end), the first bytes of a file, is an LF alone:
// a file written with LF line ends, which CR LF text is written back with CR LF.
inline bool firstLineEndIsLf(const char* from, const char* end) {
  const auto* lf = static_cast<const char*>(std::memchr(from, '\n', end - from));
  return lf != nullptr && (lf == from || lf[-1] != '\r');
}

}  // namespace tamblo
