#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "descriptor.h"
#include "file_system.h"

namespace tamblo {

bool Descriptor::close() {
  // Released before closing, so that the destructor cannot close the same number twice.
  const int fd = release();
  return fd < 0 || ::_close(fd) == 0;
}

Descriptor openForReading(FileSystem& files, const std::string& hostPath, FileKind kind) {
  const std::string path = files.placeToRead(hostPath);
  Descriptor file(::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
  struct _stat64 st;
  // A device (CON, NUL) or a pipe is refused where a file must be.
  if (file.isOpen() && kind == FileKind::regular && ::_fstat64(file.get(), &st) == 0 &&
      (st.st_mode & _S_IFMT) != _S_IFREG && (st.st_mode & _S_IFMT) != _S_IFDIR) {
    errno = kNotRegularFile;
    return Descriptor();
  }
  return file;
}

Descriptor createForWriting(FileSystem& files, const std::string& hostPath) {
  std::string path = hostPath;
  // Not open, with errno set, as open() leaves it.
  if (const Outcome placed = files.placeToWrite(path, false); !placed) {
    errno = placed.error;
    return Descriptor();
  }
  return Descriptor(::_open(path.c_str(),
                            _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE));
}

Descriptor duplicate(int fd) {
  return Descriptor(::_dup(fd));
}

std::ptrdiff_t readSome(int fd, char* data, std::size_t size) {
  // The runtime returns the count as an int, so a larger request is cut to INT_MAX and ends as a
  // short read.
  return ::_read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

std::ptrdiff_t writeSome(int fd, const char* data, std::size_t size) {
  return ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

// The C runtime's writes are left as they come.
std::size_t headBeforeFileBoundary(int, std::size_t) {
  return 0;
}

bool writeAllPieces(int fd, std::span<const std::string_view> pieces) {
  for (const std::string_view piece : pieces) {
    if (!writeAll(fd, piece.data(), piece.size()))
      return false;
  }
  return true;
}

}  // namespace tamblo
