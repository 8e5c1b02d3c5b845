// A file read forward in blocks into one buffer, each with readAt() where the last one
// ended: the file position never moves, so two threads may read one descriptor. A block
// may keep the last bytes of the one before in front of it, so that a text across the
// two is seen whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "descriptor.h"

namespace tamblo {

class BlockReader {
 public:
  // Blocks of up to `block` bytes, behind up to `overlap` bytes kept from the one before.
  BlockReader(int fd, std::size_t block, std::size_t overlap = 0);

  // The next read begins at `offset`, behind nothing.
  void seek(std::uint64_t offset);
  // Up to `count` bytes (a block at most) in one read, behind the last `keep` bytes (the
  // overlap at most) of the window, which then holds both. Their count: 0 at the end of
  // the file, -1 on an error.
  std::ptrdiff_t next(std::size_t count, std::size_t keep = 0);
  // The same behind nothing, reading on until `count` bytes are in or the file ends.
  std::ptrdiff_t fill(std::size_t count);

  // The window. The buffer's room before data() is the caller's (copy_alignment.h).
  char* data() const { return buffer_.data(); }
  std::size_t size() const { return size_; }
  std::string_view window() const { return {buffer_.data(), size_}; }
  // Where the window begins and ends in the file; the next read begins at its end.
  std::uint64_t start() const { return end_ - size_; }
  std::uint64_t end() const { return end_; }

 private:
  int fd_;
  std::size_t block_;
  std::size_t overlap_;
  AlignedBuffer buffer_;
  std::uint64_t end_ = 0;
  std::size_t size_ = 0;
};

}  // namespace tamblo
