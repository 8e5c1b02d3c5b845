/*
 * Implements the descriptor calls on the Windows C runtime. An open first asks FileSystem for the
 * path to use, then hands back an owning Descriptor or goes through notOpen() with the reason.
 * Both opens are binary, so the runtime translates no line ends, and non-inheritable, so child
 * processes do not hold the file open.
 */
#include "descriptor.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>

#include "file_system.h"
#include "interruption.h"
#include "win32_calls.h"

namespace tamblo {

// The number is given up before _close(), so a failed close is not tried again by the destructor.
// With nothing open the result is true.
bool Descriptor::close() {
  const int fd = release();
  return fd < 0 || ::_close(fd) == 0;
}

Descriptor openForReading(FileSystem& files, const std::string& hostPath, FileKind kind,
                          Outcome* why) {
  const std::string path = files.placeToRead(hostPath);
  Descriptor file(::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
  if (!file.isOpen())
    return notOpen(why);
  // `st` is looked at only after _fstat64() has filled it; if that call fails, the file is still
  // returned.
  struct _stat64 st;
  // A device (CON, NUL) or a pipe is refused where a file must be.
  if (kind == FileKind::regular && ::_fstat64(file.get(), &st) == 0 &&
      (st.st_mode & _S_IFMT) != _S_IFREG && (st.st_mode & _S_IFMT) != _S_IFDIR)
    return notOpen(why, kNotRegularFile);
  return file;
}

Descriptor createForWriting(FileSystem& files, const std::string& hostPath, Outcome* why) {
  std::string path = hostPath;
  if (const Outcome placed = files.placeToWrite(path, false); !placed)
    return notOpen(why, placed.error);
  Descriptor file(::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE));
  // `file` must be moved explicitly here: a conditional expression does not move a local by
  // itself, and Descriptor has no copy.
  return file.isOpen() ? std::move(file) : notOpen(why);
}

Descriptor duplicate(int fd) {
  return Descriptor(::_dup(fd));
}

std::ptrdiff_t readSome(int fd, char* data, std::size_t size) {
  // The count is capped because _read() returns an int: a request for 3 GiB asks for 2147483647
  // bytes, and the caller comes back for the rest.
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
    // An empty piece makes no system call. After a failure the earlier pieces stay written.
    if (!writeAll(fd, piece.data(), piece.size()))
      return false;
  }
  return true;
}

std::ptrdiff_t readAt(int fd, char* data, std::size_t size, std::int64_t offset) {
  // The C runtime has no positioned read: seek there and back, so the position stays.
  const __int64 was = _lseeki64(fd, 0, SEEK_CUR);
  if (was < 0 || _lseeki64(fd, offset, SEEK_SET) < 0)
    return -1;
  const int n = _read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
  // Done after a failed read too. Until then the position is off for every user of the open file,
  // a duplicate() included.
  _lseeki64(fd, was, SEEK_SET);
  return n;
}

bool copyByteRange(int in, std::int64_t offset, std::int64_t size, int out) {
  return copyByReading(in, offset, size, out);
}

std::optional<FileStamp> fileStamp(int fd) {
  if (fd < 0)
    return std::nullopt;
  // The handle still belongs to `fd`, so it is not closed here.
  auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  LARGE_INTEGER size;
  FILETIME written;
  if (handle == INVALID_HANDLE_VALUE || !::GetFileSizeEx(handle, &size) ||
      !::GetFileTime(handle, nullptr, nullptr, &written)) {
    return std::nullopt;
  }
  // The directory, device and inode fields keep their defaults, so on this host stamps differ only
  // by size and write time.
  return FileStamp{static_cast<std::uint64_t>(size.QuadPart), unixNanoseconds(written)};
}

}  // namespace tamblo
