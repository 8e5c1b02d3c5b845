// System file descriptors (the C runtime's on Windows), closed when dropped, and the few
// calls made on them.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tamblo {

class FileSystem;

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

// An existing file (host path) opened for reading; not open, with errno set, when that is
// impossible.
Descriptor openForReading(FileSystem& files, const std::string& hostPath,
                          FileKind kind = FileKind::regular);
// A file (host path) created or emptied for writing; one whose data has other names too
// is replaced by a new file, never emptied, and so is a symbolic link, never written
// through. A device or a FIFO is refused (kNotRegularFile). For the interpreter's own
// scratch files.
Descriptor createForWriting(FileSystem& files, const std::string& hostPath);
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

}  // namespace tamblo
