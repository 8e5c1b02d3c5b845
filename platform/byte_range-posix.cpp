#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "byte_range.h"
#include "copy_alignment.h"
#include "descriptor.h"
#include "interruption.h"

namespace tamblo {

namespace {

std::ptrdiff_t readOnce(int fd, char* data, std::size_t size, std::int64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, data, size, static_cast<off_t>(offset));
    // A wait cut short by a signal that stops the run is an error of the read.
    if (n >= 0 || errno != EINTR || interrupted())
      return n;
  }
}

}  // namespace

std::ptrdiff_t readAt(int fd, char* data, std::size_t size, std::int64_t offset) {
  return readOnBoundary(data, size, [=](char* at, std::size_t count) {
    return readOnce(fd, at, count, offset + (at - data));
  });
}

KernelCopy copyInKernel(int in, std::int64_t* offset, std::int64_t& size, int out,
                        std::int64_t piece, std::int64_t first) {
#ifdef __linux__
  bool copied = false;
  while (size > 0) {
    if (interrupted())
      return KernelCopy::failed;
    off_t from = offset != nullptr ? static_cast<off_t>(*offset) : 0;
    const ssize_t n =
        ::copy_file_range(in, offset != nullptr ? &from : nullptr, out, nullptr,
                          static_cast<std::size_t>(first > 0 ? first : std::min(size, piece)), 0);
    first = 0;
    if (n > 0) {
      copied = true;
      if (offset != nullptr)
        *offset += n;
      size -= n;
      continue;
    }
    if (n == 0)
      return KernelCopy::done;
    if (errno == EINTR && !interrupted())
      continue;
    // Refused before anything was copied: other file systems, or no such call.
    if (copied || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP))
      return KernelCopy::failed;
    return KernelCopy::refused;
  }
  return KernelCopy::done;
#else
  (void)in, (void)offset, (void)size, (void)out, (void)piece, (void)first;
  return KernelCopy::refused;
#endif
}

bool copyByteRange(int in, std::int64_t offset, std::int64_t size, int out) {
  // Pieces small enough that a run asked to stop does not wait for a whole large file.
  constexpr std::int64_t kPiece = std::int64_t{64} << 20;
  // The first piece ends where the rest of the copy lands on a boundary of `out`.
  const auto first = static_cast<std::int64_t>(
      headBeforeFileBoundary(out, static_cast<std::size_t>(std::min(size, kPiece))));
  switch (copyInKernel(in, &offset, size, out, kPiece, first)) {
    case KernelCopy::done:
      return true;
    case KernelCopy::failed:
      return false;
    case KernelCopy::refused:
      break;
  }
  return copyByReading(in, offset, size, out);
}

}  // namespace tamblo
