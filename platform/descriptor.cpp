/*
 * Repeats writeSome() from where the last write stopped; size 0 succeeds without a call.
 */
#include "descriptor.h"

namespace tamblo {

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const std::ptrdiff_t n = writeSome(fd, data, size);
    // Zero counts as failure too, or the loop might never end.
    if (n <= 0)
      return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace tamblo
