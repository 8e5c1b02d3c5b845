#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "descriptor.h"
#include "interruption.h"
#include "staged_files.h"

namespace tamblo {

bool Descriptor::close() {
  const int fd = release();
  return fd < 0 || ::close(fd) == 0;
}

Descriptor openForReading(const std::string& hostPath) {
  return Descriptor(::open(staged::forReading(hostPath).c_str(), O_RDONLY | O_CLOEXEC));
}

Descriptor createForWriting(const std::string& hostPath) {
  std::string path = hostPath;
  if (!staged::forWriting(path, false))
    return Descriptor();
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  struct stat st;
  if (!file.isOpen() || ::fstat(file.get(), &st) != 0)
    return Descriptor();
  // A file whose data another name shares (the transplant's target shares the scratch
  // file's) is not emptied: the name gets a new file, and the other keeps the data.
  if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
    file.close();
    if (::unlink(path.c_str()) != 0)
      return Descriptor();
    return Descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0 && ::ftruncate(file.get(), 0) != 0)
    return Descriptor();
  return file;
}

Descriptor duplicate(int fd) {
  return Descriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

std::ptrdiff_t readSome(int fd, char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    // A wait cut short by a signal that stops the run is an error of the read or write.
    if (n >= 0 || errno != EINTR || interrupted())
      return n;
  }
}

std::ptrdiff_t writeSome(int fd, const char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::write(fd, data, size);
    // A wait cut short by a signal that stops the run is an error of the read or write.
    if (n >= 0 || errno != EINTR || interrupted())
      return n;
  }
}

bool writeAllPieces(int fd, std::span<const std::string_view> pieces) {
  // Most blocks are one piece: no list to make.
  if (pieces.size() == 1)
    return writeAll(fd, pieces[0].data(), pieces[0].size());
  std::vector<iovec> left;
  left.reserve(pieces.size());
  for (const std::string_view piece : pieces) {
    if (!piece.empty())
      left.push_back({const_cast<char*>(piece.data()), piece.size()});
  }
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

}  // namespace tamblo
