#include "descriptor.h"

namespace tamblo {

namespace {

bool writeEvery(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const std::ptrdiff_t n = writeSome(fd, data, size);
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

}  // namespace tamblo
