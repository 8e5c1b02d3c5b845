#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>

#include "byte_range.h"
#include "descriptor.h"
#include "interruption.h"

namespace tamblo {

std::ptrdiff_t readAt(int fd, char* data, std::size_t size, std::int64_t offset) {
  // The C runtime has no positioned read: seek there and back, so the position stays.
  const __int64 was = _lseeki64(fd, 0, SEEK_CUR);
  if (was < 0 || _lseeki64(fd, offset, SEEK_SET) < 0)
    return -1;
  const int n = _read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
  _lseeki64(fd, was, SEEK_SET);
  return n;
}

bool copyByteRange(int in, std::int64_t offset, std::int64_t size, int out) {
  return copyByReading(in, offset, size, out);
}

}  // namespace tamblo
