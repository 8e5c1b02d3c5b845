#include "descriptor.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "file_system.h"
#include "interruption.h"

namespace tamblo {

bool Descriptor::close() {
  const int fd = release();
  return fd < 0 || ::close(fd) == 0;
}

Descriptor openForReading(FileSystem& files, const std::string& hostPath, FileKind kind,
                          Outcome* why) {
  const std::string path = files.placeToRead(hostPath);
  // A FIFO would wait for a writer in open(), a device might never end: the status of
  // what opened tells, before anything is read.
  Descriptor file(::open(path.c_str(), kind == FileKind::any ? O_RDONLY | O_CLOEXEC
                                                             : O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (kind == FileKind::any)
    return file.isOpen() ? std::move(file) : notOpen(why);
  struct stat st;
  if (!file.isOpen() || ::fstat(file.get(), &st) != 0)
    return notOpen(why);
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return notOpen(why, kNotRegularFile);
  // Of the status flags only O_NONBLOCK was asked for: clearing them all clears it.
  ::fcntl(file.get(), F_SETFL, 0);
  return file;
}

namespace {

// A new regular file at `path` in place of what is there (a link, data shared with
// another name): the entry goes, never what it points at.
Descriptor replaceEntry(const std::string& path, Outcome* why) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    return notOpen(why);
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  return file.isOpen() ? std::move(file) : notOpen(why);
}

}  // namespace

Descriptor createForWriting(FileSystem& files, const std::string& hostPath, Outcome* why) {
  std::string path = hostPath;
  if (const Outcome placed = files.placeToWrite(path, false); !placed)
    return notOpen(why, placed.error);
  // Not through a link, and without waiting for a FIFO's reader (which refuses, ENXIO).
  Descriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!file.isOpen()) {
    if (errno == ELOOP)
      return replaceEntry(path, why);
    return notOpen(why, errno == ENXIO ? kNotRegularFile : 0);
  }
  struct stat st;
  if (::fstat(file.get(), &st) != 0)
    return notOpen(why);
  // A device or a FIFO is neither written nor removed: it may be the system's.
  if (!S_ISREG(st.st_mode))
    return notOpen(why, kNotRegularFile);
  // A file whose data another name shares (the transplant's target shares the scratch
  // file's) is not emptied: the name gets a new file, and the other keeps the data.
  if (st.st_nlink > 1) {
    file.close();
    return replaceEntry(path, why);
  }
  // Of the status flags only O_NONBLOCK was asked for: clearing them all clears it.
  ::fcntl(file.get(), F_SETFL, 0);
  if (st.st_size > 0 && ::ftruncate(file.get(), 0) != 0)
    return notOpen(why);
  return file;
}

Descriptor duplicate(int fd) {
  return Descriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

namespace {

std::ptrdiff_t readOnce(int fd, char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    // A wait cut short by a signal that stops the run is an error of the read or write.
    if (n >= 0 || errno != EINTR || interrupted())
      return n;
  }
}

}  // namespace

std::ptrdiff_t readSome(int fd, char* data, std::size_t size) {
  return readOnBoundary(data, size,
                        [fd](char* at, std::size_t count) { return readOnce(fd, at, count); });
}

std::ptrdiff_t writeSome(int fd, const char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::write(fd, data, size);
    // A wait cut short by a signal that stops the run is an error of the read or write.
    if (n >= 0 || errno != EINTR || interrupted())
      return n;
  }
}

std::size_t headBeforeFileBoundary(int fd, std::size_t size) {
  // Asking for the position is a call of its own: worth it only for a large write.
  constexpr std::size_t kAskFrom = std::size_t{64} * 1024;
  if (size < kAskFrom)
    return 0;
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  return at < 0 ? 0 : headBeforeBoundary(static_cast<std::uint64_t>(at), size);
}

namespace {

// Every byte of `left`, going on after a write cut short.
bool writeVectors(int fd, std::span<iovec> left) {
  std::size_t first = 0;
  while (first < left.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(left.size() - first, IOV_MAX));
    const ssize_t n = ::writev(fd, left.data() + first, count);
    if (n < 0 && errno == EINTR && !interrupted())
      continue;
    if (n <= 0)
      return false;
    // A write cut short goes on from the byte where it stopped.
    auto done = static_cast<std::size_t>(n);
    while (first < left.size() && done >= left[first].iov_len)
      done -= left[first++].iov_len;
    if (done > 0) {
      left[first].iov_base = static_cast<char*>(left[first].iov_base) + done;
      left[first].iov_len -= done;
    }
  }
  return true;
}

}  // namespace

bool writeAllPieces(int fd, std::span<const std::string_view> pieces) {
  // Most blocks are one piece: no list to make.
  if (pieces.size() == 1)
    return writeAll(fd, pieces[0].data(), pieces[0].size());
  std::vector<iovec> left;
  left.reserve(pieces.size() + 1);
  std::size_t total = 0;
  for (const std::string_view piece : pieces) {
    if (!piece.empty())
      left.push_back({const_cast<char*>(piece.data()), piece.size()});
    total += piece.size();
  }
  // The bytes up to the boundary go first, alone: the piece they end in is cut in two.
  std::size_t head = headBeforeFileBoundary(fd, total);
  std::size_t split = 0;
  while (head > 0) {
    const iovec piece = left[split++];
    if (piece.iov_len > head) {
      left[split - 1].iov_len = head;
      left.insert(left.begin() + static_cast<std::ptrdiff_t>(split),
                  {static_cast<char*>(piece.iov_base) + head, piece.iov_len - head});
      break;
    }
    head -= piece.iov_len;
  }
  return writeVectors(fd, std::span(left).first(split)) &&
         writeVectors(fd, std::span(left).subspan(split));
}

namespace {

std::ptrdiff_t readOnce(int fd, char* data, std::size_t size, std::int64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, data, size, static_cast<off_t>(offset));
    // A wait cut short by a signal that stops the run is an error of the read.
    if (n >= 0 || errno != EINTR || interrupted())
      return n;
  }
}

}  // namespace

std::ptrdiff_t readAt(int fd, char* data, std::size_t size, std::int64_t offset) {
  return readOnBoundary(data, size, [=](char* at, std::size_t count) {
    return readOnce(fd, at, count, offset + (at - data));
  });
}

KernelCopy copyInKernel(int in, std::int64_t* offset, std::int64_t& size, int out,
                        std::int64_t piece, std::int64_t first) {
#ifdef __linux__
  bool copied = false;
  while (size > 0) {
    if (interrupted()) {
      errno = EINTR;  // the caller's reason, though no call failed
      return KernelCopy::failed;
    }
    off_t from = offset != nullptr ? static_cast<off_t>(*offset) : 0;
    const ssize_t n =
        ::copy_file_range(in, offset != nullptr ? &from : nullptr, out, nullptr,
                          static_cast<std::size_t>(first > 0 ? first : std::min(size, piece)), 0);
    first = 0;
    if (n > 0) {
      copied = true;
      if (offset != nullptr)
        *offset += n;
      size -= n;
      continue;
    }
    if (n == 0)
      return KernelCopy::done;
    if (errno == EINTR && !interrupted())
      continue;
    // Refused before anything was copied: other file systems, or no such call.
    if (copied || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP))
      return KernelCopy::failed;
    return KernelCopy::refused;
  }
  return KernelCopy::done;
#else
  (void)in, (void)offset, (void)size, (void)out, (void)piece, (void)first;
  return KernelCopy::refused;
#endif
}

bool copyByteRange(int in, std::int64_t offset, std::int64_t size, int out) {
  // Pieces small enough that a run asked to stop does not wait for a whole large file.
  constexpr std::int64_t kPiece = std::int64_t{64} << 20;
  // The first piece ends where the rest of the copy lands on a boundary of `out`.
  const auto first = static_cast<std::int64_t>(
      headBeforeFileBoundary(out, static_cast<std::size_t>(std::min(size, kPiece))));
  switch (copyInKernel(in, &offset, size, out, kPiece, first)) {
    case KernelCopy::done:
      return true;
    case KernelCopy::failed:
      return false;
    case KernelCopy::refused:
      break;
  }
  return copyByReading(in, offset, size, out);
}

std::optional<FileStamp> fileStamp(int fd) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0)
    return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   S_ISDIR(st.st_mode), static_cast<std::uint64_t>(st.st_dev),
                   static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace tamblo
