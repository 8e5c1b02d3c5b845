// Replacing in a large file on several threads: of N threads, thread k reads, replaces
// and writes blocks k, k + N, k + 2N, ..., so that the bytes stay in the cache of the core
// that read them, and the blocks go out in their order. A block is taken from the first
// line that begins in it to the first line that begins in the next, so that no
// occurrence, which holds no LF, is ever cut. Each thread holds one block read and one
// written: about three blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text_stream.h"

namespace tamblo {

struct ParallelOutcome {
  bool applied = false;    // when false, nothing was read or written: go on alone
  bool readWhole = false;  // the text was read to its end without an error or a stop
  int writeError = 0;      // the system's error code of a write that failed, or 0
  std::size_t replacements = 0;
  std::size_t threads = 0;    // how many shared the file
  bool linesEndInLf = false;  // read as CR LF text: the first line ended in an LF alone
};

inline constexpr std::size_t kParallelBlock = std::size_t{512} << 10;

// Replaces every occurrence of `pattern`, which must not be empty, in the first `size`
// bytes of the open file `source`, read as a TextReader with `ends` reads them, and
// writes the result through `out`, which must not have written anything yet, on up to
// `threads` threads, the caller's among them: fewer where the file has fewer than
// kBlocksPerThread blocks for each. Not applied to fewer than two threads (so neither to
// `threads` 0 or 1 nor to fewer than four blocks), to a pattern holding an LF, where the
// system gives no other thread or descriptor, or where reads at offsets cannot share a
// descriptor.
ParallelOutcome replaceInParallel(int source, std::uint64_t size, std::string_view pattern,
                                  std::string_view replacement, bool ignoreCase, LineEnds ends,
                                  TextWriter& out, std::size_t threads,
                                  std::size_t block = kParallelBlock);

// A thread started for fewer blocks would cost more than it saves.
inline constexpr std::size_t kBlocksPerThread = 2;

// How many threads replaceInParallel() shares `size` bytes out to, 0 or 1 when it does not.
std::size_t threadsFor(std::uint64_t size, std::size_t threads, std::size_t block = kParallelBlock);

}  // namespace tamblo
