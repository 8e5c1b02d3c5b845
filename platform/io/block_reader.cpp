/*
 * Slides one buffer over a file: end_ is the offset where the next read begins, size_ the bytes
 * held just before it.
 */
#include "block_reader.h"

#include <algorithm>
#include <cstring>

#include "descriptor.h"

namespace tamblo {

BlockReader::BlockReader(int fd, std::size_t block, std::size_t overlap)
    : fd_(fd), block_(block), overlap_(overlap), buffer_(block + overlap) {}

void BlockReader::seek(std::uint64_t offset) {
  end_ = offset;
  size_ = 0;
}

std::ptrdiff_t BlockReader::next(std::size_t count, std::size_t keep) {
  keep = std::min({keep, overlap_, size_});
  // The kept tail may overlap its new place, hence memmove: with size_ 10 and keep 4, bytes 6 to 9
  // become 0 to 3.
  std::memmove(buffer_.data(), buffer_.data() + size_ - keep, keep);
  size_ = keep;
  const std::ptrdiff_t got =
      readAt(fd_, buffer_.data() + keep, std::min(count, block_), static_cast<std::int64_t>(end_));
  if (got > 0) {
    size_ += static_cast<std::size_t>(got);
    end_ += static_cast<std::uint64_t>(got);
  }
  return got;
}

std::ptrdiff_t BlockReader::fill(std::size_t count) {
  count = std::min(count, block_);
  size_ = 0;
  while (size_ < count) {
    const std::ptrdiff_t n =
        readAt(fd_, buffer_.data() + size_, count - size_, static_cast<std::int64_t>(end_));
    // Bytes read before the error stay in the window, and end_ counts them.
    if (n < 0)
      return -1;
    if (n == 0)
      break;
    size_ += static_cast<std::size_t>(n);
    end_ += static_cast<std::uint64_t>(n);
  }
  return static_cast<std::ptrdiff_t>(size_);
}

}  // namespace tamblo
