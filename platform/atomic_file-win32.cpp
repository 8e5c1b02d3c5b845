#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "atomic_file.h"
#include "leftovers.h"
#include "win32_calls.h"

namespace tamblo {

namespace {

// Attributes a replaced file keeps.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A new file opened for writing, shared with other processes as every file of ours is; a
// C runtime descriptor, or -1.
// Its attributes may be read, for the journal, and set.
int createNew(const std::string& path) {
  HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return -1;
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
  if (fd < 0) {
    ::CloseHandle(handle);
    ::SetLastError(ERROR_TOO_MANY_OPEN_FILES);
  }
  return fd;
}

// The complete temporary `fd` made what it will be in the place of `target`: the
// attributes the target keeps, and the time of its last write fixed, as closing the file
// would set it again. What the journal notes of it then holds after the move.
bool settle(int fd, const std::string& target) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  FILE_BASIC_INFO info;
  if (handle == INVALID_HANDLE_VALUE ||
      !::GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info))
    return false;
  const DWORD attributes = ::GetFileAttributesA(target.c_str());
  const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kKeptAttributes;
  // Zero leaves a field as it is.
  info.FileAttributes = kept;
  info.CreationTime.QuadPart = 0;
  info.LastAccessTime.QuadPart = 0;
  info.ChangeTime.QuadPart = 0;
  return ::SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info);
}

}  // namespace

// Copies here never share data: the command interpreter's, and ours, each a new file.
bool ownData(FileSystem&, const std::string&, Durability*) {
  return true;
}

Outcome AtomicFile::openTemporary(int content, bool /*knownMissing*/) {
  if (target_.empty() || target_.back() == '\\' || target_.back() == '/')
    return {EISDIR};
  // Nothing here asks for a second name.
  if (content >= 0)
    return {ENOTSUP};
  // A dry run writes in its staging area, after the checks a real run would meet.
  if (const Outcome placed = files_.placeToWrite(target_, true); !placed)
    return placed;
  // A directory is never replaced, and a read-only file is not replaced either.
  DWORD attributes = ::GetFileAttributesA(target_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return {(attributes & FILE_ATTRIBUTE_DIRECTORY) ? EISDIR : EACCES};
  exists_ = attributes != INVALID_FILE_ATTRIBUTES;
  Outcome named;
  const int fd = openNamed(named);
  if (fd < 0)
    return named;
  writer_.attach(Descriptor(fd));
  return {};
}

// Temporaries here have names, in the target's own directory.
bool AtomicFile::openAhead() {
  return open();
}

int AtomicFile::openNamed(Outcome& why) {
  std::size_t slash = target_.find_last_of("\\/");
  // "C:name" is relative to drive C's current directory; the temporary goes there too.
  if (slash == std::string::npos && target_.size() > 1 && target_[1] == ':')
    slash = 1;
  std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::string stem = dir + "." + name + nameOfThisRun(kHiddenCopyMarker);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = stem + std::to_string(attempt);
    // Held before it exists, so that a second interruption finds it whenever it comes.
    held_ = HeldTemporary(candidate);
    const int fd = createNew(candidate);
    if (fd >= 0) {
      temporary_ = candidate;
      return fd;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS)
      break;
  }
  why = {lastError()};
  held_ = HeldTemporary();
  return -1;
}

Outcome AtomicFile::replaceTarget() {
  const int fd = writer_.descriptor();
  if (temporary_.empty() || fd < 0)
    return {EBADF};
  if (!writer_.flush())
    return {writer_.error()};
  // Flushed to disk before it is closed and moved, as nothing later syncs the volume.
  if (durability_) {
    if (const Outcome placed = durability_->placing(fd, {}, nullptr); !placed)
      return placed;
  }
  if (!settle(fd, target_))
    return {lastError()};
  if (const Outcome noted = files_.placing(target_, fd, exists_, nullptr); !noted)
    return noted;
  if (!closeTemporary())
    return {writer_.error() ? writer_.error() : EIO};
  if (!::MoveFileExA(temporary_.c_str(), target_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {lastError()};
  temporary_.clear();
  held_ = HeldTemporary();
  return {};
}

}  // namespace tamblo
