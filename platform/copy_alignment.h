// Where large copies land. Some processors (AMD's among them) copy between the page cache
// and memory two to four times slower when the bytes do not land on a 64-byte boundary:
// a read into memory at an odd address, a write at an odd file position. So large reads
// go into buffers that begin on one, and reads and writes that would land off one are
// split, their first few bytes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tamblo {

inline constexpr std::size_t kCopyAlignment = 64;
// Smaller copies are left whole: the split's second call would cost more than it saves.
inline constexpr std::size_t kSplitFrom = 4096;

// How far `at` (an address or a file position) is from the next boundary.
constexpr std::size_t bytesToBoundary(std::uint64_t at) {
  return (kCopyAlignment - at % kCopyAlignment) % kCopyAlignment;
}

// Of `size` bytes to be copied to `at` (an address or a file position), how many to copy
// alone first so that the rest lands on a boundary: 0 when `at` is on one, or when the
// copy is too small for the split to pay.
constexpr std::size_t headBeforeBoundary(std::uint64_t at, std::size_t size) {
  return size >= kSplitFrom ? bytesToBoundary(at) : 0;
}

inline std::size_t headBeforeBoundary(const char* at, std::size_t size) {
  return headBeforeBoundary(reinterpret_cast<std::uintptr_t>(at), size);
}

// A read of up to `size` bytes into `data` through `readPart(at, count)`, which returns
// a count as read() does; in two reads where the first bytes alone bring the rest onto a
// boundary. An error after the first part comes again with the next read.
template <typename ReadPart>
std::ptrdiff_t readOnBoundary(char* data, std::size_t size, ReadPart readPart) {
  const std::size_t head = headBeforeBoundary(data, size);
  if (head == 0)
    return readPart(data, size);
  const std::ptrdiff_t got = readPart(data, head);
  if (got != static_cast<std::ptrdiff_t>(head))
    return got;
  const std::ptrdiff_t rest = readPart(data + head, size - head);
  return rest < 0 ? got : got + rest;
}

// `size` bytes that begin on a boundary, with kCopyAlignment bytes before them that the
// owner may use too (a byte held back from the last read).
class AlignedBuffer {
 public:
  explicit AlignedBuffer(std::size_t size) : storage_(new char[size + 2 * kCopyAlignment]) {
    char* const base = storage_.get() + kCopyAlignment;
    data_ = base + bytesToBoundary(reinterpret_cast<std::uintptr_t>(base));
  }

  char* data() const { return data_; }

 private:
  std::unique_ptr<char[]> storage_;
  char* data_;
};

}  // namespace tamblo
