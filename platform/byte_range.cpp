/*
 * Copies a byte range through a memory buffer by pairing positioned reads with sequential writes,
 * checking for a stop before each block.
 */
#include <algorithm>

#include "byte_range.h"
#include "copy_alignment.h"
#include "descriptor.h"
#include "interruption.h"

namespace tamblo {

bool copyByReading(int in, std::int64_t offset, std::int64_t size, int out) {
  constexpr std::size_t kBlock = std::size_t{128} * 1024;
  const AlignedBuffer buffer(kBlock);
  while (size > 0) {
    if (interrupted())
      return false;
    const std::ptrdiff_t n = readAt(
        in, buffer.data(), static_cast<std::size_t>(std::min<std::int64_t>(size, kBlock)), offset);
    // Reaching the end of the input early counts as success; only a negative count fails.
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
