// Byte ranges of open files, read and copied at given offsets without moving the file
// position of the file they come from.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamblo {

// Up to `size` bytes of `fd` from `offset`: their count, 0 at the end, -1 on an error. A
// large read into memory off a 64-byte boundary takes its first bytes alone
// (copy_alignment.h).
std::ptrdiff_t readAt(int fd, char* data, std::size_t size, std::int64_t offset);

// Whether two threads may call readAt() on one descriptor at once: not where it seeks
// there and back (the C runtime on Windows has no positioned read).
#ifdef _WIN32
inline constexpr bool kReadAtFromThreads = false;
#else
inline constexpr bool kReadAtFromThreads = true;
#endif

// Up to `size` bytes of `in` from `offset` (fewer where the file ends first), written at
// the file position of `out`. On Linux in the kernel where it can, else read and written.
// False on an error (errno set) or when the run is asked to stop.
bool copyByteRange(int in, std::int64_t offset, std::int64_t size, int out);

#ifndef _WIN32
// How copyInKernel() ended.
enum class KernelCopy {
  done,     // every byte asked for, or up to the end of `in`
  failed,   // an error (errno set) or a stop of the run
  refused,  // nothing copied: the system has no kernel copy between these files
};

// Up to `size` bytes of `in` written at the file position of `out` by the kernel
// (copy_file_range), in pieces of at most `piece` bytes, the first of `first` bytes when
// that is not 0. They come from `*offset` on, which is advanced, or from the file
// position of `in` when `offset` is null; `size` is lowered by what was copied, so that
// after `refused` the caller reads and writes the rest. A stop of the run is looked for
// before each piece. Outside Linux always `refused`.
KernelCopy copyInKernel(int in, std::int64_t* offset, std::int64_t& size, int out,
                        std::int64_t piece, std::int64_t first = 0);
#endif

// copyByteRange() by reading and writing, for hosts and file systems without a kernel
// copy.
bool copyByReading(int in, std::int64_t offset, std::int64_t size, int out);

}  // namespace tamblo
