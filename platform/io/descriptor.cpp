/*
 * Holds what does not depend on the host: reporting a failed open, and loops that turn the partial
 * readSome()-style calls into whole transfers.
 */
#include "descriptor.h"

#include <algorithm>

#include "file_system.h"
#include "interruption.h"

namespace tamblo {

Descriptor notOpen(Outcome* why, int error) {
  if (why)
    *why = error ? Outcome{error} : outcomeOf(-1);
  return Descriptor();
}

namespace {

bool writeEvery(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const std::ptrdiff_t n = writeSome(fd, data, size);
    // A count of 0 is a failure too, or the loop would never end.
    if (n <= 0)
      return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool writeAll(int fd, const char* data, std::size_t size) {
  const std::size_t head = headBeforeFileBoundary(fd, size);
  return writeEvery(fd, data, head) && writeEvery(fd, data + head, size - head);
}

bool copyByReading(int in, std::int64_t offset, std::int64_t size, int out) {
  constexpr std::size_t kBlock = std::size_t{128} * 1024;
  const AlignedBuffer buffer(kBlock);
  while (size > 0) {
    if (interrupted()) {
      errno = EINTR;
      return false;
    }
    // Copying 300 KiB takes blocks of 128, 128 and 44 KiB when reads come back full. A file that
    // ends early gives 0, which counts as success.
    const std::ptrdiff_t n = readAt(
        in, buffer.data(), static_cast<std::size_t>(std::min<std::int64_t>(size, kBlock)), offset);
    if (n <= 0)
      return n == 0;
    if (!writeAll(out, buffer.data(), static_cast<std::size_t>(n)))
      return false;
    offset += n;
    size -= n;
  }
  return true;
}

}  // namespace tamblo
