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

bool copyByteRange(int in, std::int64_t offset, std::int64_t size, int out) {
  // Pieces small enough that a run asked to stop does not wait for a whole large file.
  constexpr std::int64_t kPiece = std::int64_t{64} << 20;
#ifdef __linux__
  bool copied = false;
  // The first piece ends where the rest of the copy lands on a boundary of `out`.
  auto piece = static_cast<std::int64_t>(
      headBeforeFileBoundary(out, static_cast<std::size_t>(std::min(size, kPiece))));
  while (size > 0) {
    if (interrupted())
      return false;
    auto from = static_cast<off_t>(offset);
    const ssize_t n =
        ::copy_file_range(in, &from, out, nullptr,
                          static_cast<std::size_t>(piece > 0 ? piece : std::min(size, kPiece)), 0);
    piece = 0;
    if (n > 0) {
      copied = true;
      offset += n;
      size -= n;
      continue;
    }
    if (n == 0)
      return true;
    if (errno == EINTR && !interrupted())
      continue;
    // Refused before anything was copied (other file systems, no such call): read and write.
    if (copied || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP))
      return false;
    break;
  }
#endif
  return copyByReading(in, offset, size, out);
}

}  // namespace tamblo
