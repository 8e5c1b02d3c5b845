#include "target_scan.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "block_reader.h"
#include "interruption.h"
#include "text_encoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "vector_support.h"
#if defined(TAMBLO_AVX2)
#include <immintrin.h>
#endif

namespace tamblo {

namespace {

bool changedByte(const char* data, std::size_t i) {
  return data[i] == kEndOfText || (data[i] == '\n' && data[i - 1] != '\r');
}

// The vector loops stop at the first stretch that may hold a byte to change, or near the
// end; the byte loop then decides.
#if defined(__SSE2__)
// Sixteen bytes at a time, each against the byte before it.
std::size_t skipUnchangedSse2(const char* data, std::size_t i, std::size_t size) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i eot = _mm_set1_epi8(kEndOfText);
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 1));
    const __m128i changed =
        _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(previous, cr), _mm_cmpeq_epi8(bytes, lf)),
                     _mm_cmpeq_epi8(bytes, eot));
    if (_mm_movemask_epi8(changed) != 0)
      break;
  }
  return i;
}
#endif

#if defined(TAMBLO_AVX2)
__attribute__((target("avx2"))) inline __m256i changedIn32(const char* at) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i previous = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
  return _mm256_or_si256(_mm256_andnot_si256(_mm256_cmpeq_epi8(previous, _mm256_set1_epi8('\r')),
                                             _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'))),
                         _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kEndOfText)));
}

// Sixty-four bytes at a time, where the processor can: the scan of a large target is
// bound by this loop and the reads.
__attribute__((target("avx2"))) std::size_t skipUnchangedAvx2(const char* data, std::size_t i,
                                                              std::size_t size) {
  for (; i + 64 <= size; i += 64) {
    const __m256i changed = _mm256_or_si256(changedIn32(data + i), changedIn32(data + i + 32));
    if (!_mm256_testz_si256(changed, changed))
      break;
  }
  return i;
}
#endif

// Whether default line ends write `data` back as it stands: no 0x1A, and every LF after a
// CR (`before` is the byte that came before `data`).
bool writtenAsItStands(const char* data, std::size_t size, char before) {
  if (size == 0)
    return true;
  if (data[0] == kEndOfText || (data[0] == '\n' && before != '\r'))
    return false;
  std::size_t i = 1;
#if defined(TAMBLO_AVX2)
  if (hasAvx2())
    i = skipUnchangedAvx2(data, i, size);
#endif
#if defined(__SSE2__)
  i = skipUnchangedSse2(data, i, size);
#endif
  for (; i < size; ++i) {
    if (changedByte(data, i))
      return false;
  }
  return true;
}

// The target read block by block, each block with the last bytes of the one before it, so
// that a marker across two blocks is seen whole.
class Blocks {
 public:
  Blocks(int fd, std::size_t blockSize, std::size_t overlap, LineEnds ends)
      : reader_(fd, std::max<std::size_t>(blockSize, 1), overlap),
        blockSize_(std::max<std::size_t>(blockSize, 1)),
        overlap_(overlap),
        ends_(ends) {}

  std::int64_t start() const { return static_cast<std::int64_t>(reader_.start()); }
  std::int64_t end() const { return static_cast<std::int64_t>(reader_.end()); }
  // The bytes of the file from `from` (inside the window) to the window's end.
  std::string_view from(std::int64_t from) const {
    return reader_.window().substr(static_cast<std::size_t>(from - start()));
  }
  bool asWritten() const { return asWritten_; }
  char last() const { return last_; }

  // The next block; false at the end of the file, on an error or a stop.
  bool next() {
    // Once a byte needs a change, the scan has nothing more to find.
    if (!asWritten_ || interrupted())
      return false;
    const std::size_t kept = std::min(overlap_, reader_.size());
    const std::ptrdiff_t got = reader_.next(blockSize_, overlap_);
    if (got <= 0) {
      failed_ = got < 0;
      return false;
    }
    const char* fresh = reader_.data() + kept;
    const auto count = static_cast<std::size_t>(got);
    if (ends_ == LineEnds::crlf && asWritten_)
      asWritten_ = writtenAsItStands(fresh, count, last_);
    last_ = fresh[count - 1];
    return true;
  }
  bool failed() const { return failed_; }

 private:
  BlockReader reader_;
  std::size_t blockSize_, overlap_;
  LineEnds ends_;
  char last_ = '\n';
  bool asWritten_ = true;
  bool failed_ = false;
};

// Where the line being scanned began, and whether a NUL came in it before `done`.
struct LineScan {
  std::int64_t start;
  std::int64_t done;
  bool nul = false;

  void advance(const Blocks& blocks, std::int64_t upTo) {
    if (upTo <= done)
      return;
    const std::string_view text =
        blocks.from(done).substr(0, static_cast<std::size_t>(upTo - done));
    const std::size_t lf = text.rfind('\n');
    if (lf != std::string_view::npos) {
      start = done + static_cast<std::int64_t>(lf) + 1;
      nul = text.find('\0', lf + 1) != std::string_view::npos;
    } else if (!nul) {
      nul = text.find('\0') != std::string_view::npos;
    }
    done = upTo;
  }
};

// The start of the first line from `from` (a line start) on that holds `marker` before any
// NUL, and where the marker ends in it.
struct Found {
  std::int64_t lineStart;
  std::int64_t markerEnd;
};

// `searched`, when given, is told how far the search went without finding it.
std::optional<Found> findLine(Blocks& blocks, std::string_view marker, std::int64_t from,
                              const HeadProgress* searched = nullptr) {
  LineScan line{from, from};
  std::int64_t searchFrom = from;
  for (;;) {
    if (searchFrom <= blocks.end() && blocks.end() > blocks.start()) {
      const std::string_view text = blocks.from(std::max(searchFrom, blocks.start()));
      const std::size_t at = searchFrom < blocks.end() ? text.find(marker) : std::string_view::npos;
      if (at != std::string_view::npos) {
        const std::int64_t hit =
            std::max(searchFrom, blocks.start()) + static_cast<std::int64_t>(at);
        line.advance(blocks, hit);
        if (!line.nul)
          return Found{line.start, hit + static_cast<std::int64_t>(marker.size())};
        searchFrom = hit + 1;
        continue;
      }
      line.advance(blocks, blocks.end());
      if (searched && *searched && blocks.asWritten())
        (*searched)(blocks.end());
      // A marker that begins in the last bytes may end in the next block.
      searchFrom = std::max(searchFrom, blocks.end() - static_cast<std::int64_t>(
                                                           marker.empty() ? 0 : marker.size() - 1));
    }
    if (!blocks.next())
      return std::nullopt;
  }
}

// Where the line holding `at` ends, after its LF; none when the file ends first.
std::optional<std::int64_t> lineEnd(Blocks& blocks, std::int64_t at) {
  for (;;) {
    if (at < blocks.end()) {
      const std::string_view text = blocks.from(std::max(at, blocks.start()));
      const std::size_t lf = text.find('\n');
      if (lf != std::string_view::npos)
        return std::max(at, blocks.start()) + static_cast<std::int64_t>(lf) + 1;
      at = blocks.end();
    }
    if (!blocks.next())
      return std::nullopt;
  }
}

}  // namespace

std::optional<TargetStretches> scanTarget(int fd, std::string_view beginMarker,
                                          std::string_view endMarker, LineEnds ends,
                                          std::size_t blockSize, const HeadProgress& progress) {
  // Decoding turns CR LF into LF: a marker with a CR may be found in one and not the other.
  if (ends == LineEnds::crlf && (beginMarker.find('\r') != std::string_view::npos ||
                                 endMarker.find('\r') != std::string_view::npos)) {
    return std::nullopt;
  }
  const std::size_t overlap = std::max(beginMarker.size(), endMarker.size());
  Blocks blocks(fd, blockSize, overlap, ends);
  TargetStretches stretches;
  // Every byte before the begin marker's line ends is head, wherever that is.
  const std::optional<Found> begin = findLine(blocks, beginMarker, 0, &progress);
  if (!begin)
    return std::nullopt;
  const std::optional<std::int64_t> headEnd = lineEnd(blocks, begin->markerEnd);
  if (!headEnd)
    return std::nullopt;
  stretches.headEnd = *headEnd;
  const std::optional<Found> end = findLine(blocks, endMarker, stretches.headEnd);
  if (!end)
    return std::nullopt;
  stretches.tailStart = end->lineStart;
  if (ends == LineEnds::crlf) {
    // Every byte is looked at: one anywhere before the tail's end could change the text.
    while (blocks.next()) {
    }
    if (blocks.failed() || interrupted() || !blocks.asWritten())
      return std::nullopt;
    stretches.tailEnd = blocks.end();
    stretches.tailNeedsLineEnd = blocks.last() != '\n';
  }
  return stretches;
}

}  // namespace tamblo
