// System file descriptors (the C runtime's on Windows), closed when dropped, and the few
// calls made on them: opened, read and written (in pieces that meet the file's and the
// memory's boundaries where that pays), byte ranges read and copied, the file's stamp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tamblo {

class FileSystem;
struct Outcome;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { close(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    reset(other.release());
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    close();
    fd_ = fd;
  }
  // False when the system reports that written data was lost.
  bool close();

 private:
  int fd_;
};

// The error (errno) of an open that met a device, a FIFO or a socket where a regular file
// must be; no system code says just that.
inline constexpr int kNotRegularFile = 4096;

// What may be opened for reading.
enum class FileKind : unsigned char {
  regular,  // files only: anything else is refused (kNotRegularFile), without waiting
  any,      // also a pipe, a terminal or a device, opened as the system opens it
};

// No file, its reason told to `why` (when given): `error`, or the last system call's.
Descriptor notOpen(Outcome* why, int error = 0);

// An existing file (host path) opened for reading; not open when that is impossible, the
// reason in `why` when given.
Descriptor openForReading(FileSystem& files, const std::string& hostPath,
                          FileKind kind = FileKind::regular, Outcome* why = nullptr);
// A file (host path) created or emptied for writing; one whose data has other names too
// is replaced by a new file, never emptied, and so is a symbolic link, never written
// through. A device or a FIFO is refused (kNotRegularFile). For the interpreter's own
// scratch files. Not open when that is impossible, the reason in `why` when given.
Descriptor createForWriting(FileSystem& files, const std::string& hostPath, Outcome* why = nullptr);
// A second descriptor of the same open file, sharing its position; not open when the
// system gives none.
Descriptor duplicate(int fd);
// Up to `size` bytes: their count, 0 at the end, -1 on an error. A large read into memory
// off a 64-byte boundary takes its first bytes alone (copy_alignment.h).
std::ptrdiff_t readSome(int fd, char* data, std::size_t size);
// Some of the bytes: their count, or -1 on an error.
std::ptrdiff_t writeSome(int fd, const char* data, std::size_t size);
// All `size` bytes, or false. A large write that would begin off a 64-byte boundary of
// the file goes out in two, its first bytes alone (copy_alignment.h).
bool writeAll(int fd, const char* data, std::size_t size);
// All the bytes of `pieces`, one after the other, in as few calls as the host allows; or
// false.
bool writeAllPieces(int fd, std::span<const std::string_view> pieces);
// Of `size` bytes to be written at the file position of `fd`, how many to write alone
// first so that the rest begins on a boundary; 0 where the position is on one or cannot
// be told (a pipe), or the write is smaller than 64 KiB.
std::size_t headBeforeFileBoundary(int fd, std::size_t size);

// Where large copies land. Some processors (AMD's among them) copy between the page cache
// and memory two to four times slower when the bytes do not land on a 64-byte boundary:
// a read into memory at an odd address, a write at an odd file position. So large reads
// go into buffers that begin on one, and reads and writes that would land off one are
// split, their first few bytes alone.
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

// Byte ranges of open files, read and copied at given offsets without moving the file
// position of the file they come from.
// Up to `size` bytes of `fd` from `offset`: their count, 0 at the end, -1 on an error. A
// large read into memory off a 64-byte boundary takes its first bytes alone
// (copy_alignment.h).
std::ptrdiff_t readAt(int fd, char* data, std::size_t size, std::int64_t offset);

// Whether two threads may call readAt() on one descriptor at once: not where it seeks
// there and back (the C runtime on Windows has no positioned read).
#ifdef _WIN32
inline constexpr bool kReadAtFromThreads = false;
#else
inline constexpr bool kReadAtFromThreads = true;
#endif

// Up to `size` bytes of `in` from `offset` (fewer where the file ends first), written at
// the file position of `out`. On Linux in the kernel where it can, else read and written.
// False, with errno set, on an error or when the run is asked to stop (EINTR).
bool copyByteRange(int in, std::int64_t offset, std::int64_t size, int out);

#ifndef _WIN32
// How copyInKernel() ended.
enum class KernelCopy {
  done,     // every byte asked for, or up to the end of `in`
  failed,   // an error, or a stop of the run (EINTR): errno set
  refused,  // nothing copied: the system has no kernel copy between these files
};

// Up to `size` bytes of `in` written at the file position of `out` by the kernel
// (copy_file_range), in pieces of at most `piece` bytes, the first of `first` bytes when
// that is not 0. They come from `*offset` on, which is advanced, or from the file
// position of `in` when `offset` is null; `size` is lowered by what was copied, so that
// after `refused` the caller reads and writes the rest. A stop of the run is looked for
// before each piece. Outside Linux always `refused`.
KernelCopy copyInKernel(int in, std::int64_t* offset, std::int64_t& size, int out,
                        std::int64_t piece, std::int64_t first = 0);
#endif

// copyByteRange() by reading and writing, for hosts and file systems without a kernel
// copy.
bool copyByReading(int in, std::int64_t offset, std::int64_t size, int out);

// What tells that a file changed while it was being read.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool directory = false;
  std::uint64_t device = 0, inode = 0;  // inode 0: the host cannot tell
  bool operator==(const FileStamp&) const = default;
};

// The stamp of an open file (a descriptor); none when the system cannot tell.
std::optional<FileStamp> fileStamp(int fd);

}  // namespace tamblo
