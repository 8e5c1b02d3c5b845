#include "journal.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>

#include "directory.h"
#include "journal_host.h"
#include "leftovers.h"
#include "win32_calls.h"

namespace tamblo {

namespace {

// Every handle to an index or a kept file lets others read, write and remove it: `--runs`
// reads the index of a run that goes, and old runs are removed while locked.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The system sets it by itself on every write and rename: no sign of a change of ours.
constexpr DWORD kArchive = FILE_ATTRIBUTE_ARCHIVE;

// The byte of an index that is locked: far past any data, as a lock here keeps others
// from reading what it covers.
constexpr DWORD kLockedByteHigh = 0x7fffffff;

FileIdentity identityFrom(const BY_HANDLE_FILE_INFORMATION& info) {
  FileIdentity id;
  id.device = info.dwVolumeSerialNumber;
  id.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  id.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  id.modified = unixNanoseconds(info.ftLastWriteTime);
  id.mode = info.dwFileAttributes & ~kArchive;
  return id;
}

bool identityOfHandle(HANDLE handle, FileIdentity* id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info))
    return false;
  *id = identityFrom(info);
  return true;
}

// A C runtime descriptor that owns `handle`; not open when there is none to give.
Descriptor descriptorOf(Handle& handle, int flags) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), flags);
  if (fd >= 0)
    handle.release();
  return Descriptor(fd);
}

bool lockIndex(HANDLE index) {
  OVERLAPPED at{};
  at.OffsetHigh = kLockedByteHigh;
  return ::LockFileEx(index, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

// An index opened for appending (made when `disposition` is CREATE_NEW) and locked.
Descriptor openLockedIndex(const std::string& path, DWORD disposition, Outcome* why) {
  Handle index(::CreateFileA(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                             disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!index.isOpen() || !lockIndex(index.get())) {
    if (why)
      *why = {lastError()};
    return Descriptor();
  }
  Descriptor fd = descriptorOf(index, _O_WRONLY | _O_APPEND | _O_BINARY);
  if (!fd.isOpen() && why)
    *why = {EMFILE};
  return fd;
}

// What a second name cannot be had for, while a copy can: another volume, or a file
// system without them (FAT), or one that has as many as it holds.
bool copyInstead(DWORD error) {
  return error == ERROR_NOT_SAME_DEVICE || error == ERROR_INVALID_FUNCTION ||
         error == ERROR_NOT_SUPPORTED || error == ERROR_ACCESS_DENIED ||
         error == ERROR_TOO_MANY_LINKS;
}

// Where a kept copy is put before it is moved over its target: a hidden copy of this
// run's, which a later run removes when this one is killed before the move.
std::string besideTarget(const std::string& target) {
  const std::size_t cut = target.find_last_of("\\/");
  const std::size_t name = cut == std::string::npos ? 0 : cut + 1;
  return target.substr(0, name) + '.' + target.substr(name) + nameOfThisRun(kHiddenCopyMarker) +
         "back";
}

// A removal that the system did, or that found nothing to remove.
Outcome removedOrMissing(BOOL removed) {
  if (removed)
    return {};
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Outcome{}
                                                                        : Outcome{lastError()};
}

}  // namespace

std::string journalRoot() {
  // A relative value is to be left alone, as the convention asks.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && isAbsolutePath(state))
    return std::string(state) + "\\tamblo\\runs";
  const char* local = std::getenv("LOCALAPPDATA");
  return local && isAbsolutePath(local) ? std::string(local) + "\\tamblo\\runs" : std::string();
}

// A drive's path from its root (C:\dir), or a network path (\\server\share).
bool isAbsolutePath(const std::string& path) {
  if (path.size() >= 3 && path[1] == ':' && isHostSeparator(path[2]))
    return true;
  return path.size() >= 2 && isHostSeparator(path[0]) && isHostSeparator(path[1]);
}

std::string workingDirectory() {
  const DWORD size = ::GetCurrentDirectoryA(0, nullptr);
  std::string cwd(size, '\0');
  const DWORD got = size ? ::GetCurrentDirectoryA(size, cwd.data()) : 0;
  if (got == 0 || got >= size)
    return {};
  cwd.resize(got);
  return cwd;
}

// The directories are the user's alone as %LOCALAPPDATA% is: they inherit its access.
Outcome makeRunDirectory(const std::string& root, const std::string& name, std::string* made) {
  HostFiles host;
  if (const Outcome rooted = makeDirectories(host, root); !rooted)
    return rooted;
  std::string path = root + '\\' + name;
  for (int attempt = 2; !::CreateDirectoryA(path.c_str(), nullptr); ++attempt) {
    if (::GetLastError() != ERROR_ALREADY_EXISTS || attempt > 100)
      return {lastError()};
    path = root + '\\' + name + '.' + std::to_string(attempt);
  }
  *made = std::move(path);
  return {};
}

Descriptor createIndex(const std::string& path, Outcome* why) {
  return openLockedIndex(path, CREATE_NEW, why);
}

// The index grows as it is written, record after record; `at` is where it ends.
bool writeIndex(int fd, std::string_view line, std::uint64_t /*at*/) {
  return writeAll(fd, line.data(), line.size());
}

bool sizeIndex(int /*fd*/, std::uint64_t /*size*/) {
  return true;  // never made longer than its records
}

bool IndexWindow::move(int /*fd*/, std::uint64_t /*offset*/, std::uint64_t /*size*/) {
  return false;
}

bool IndexWindow::copy(std::string_view /*line*/, std::uint64_t /*at*/) {
  return false;
}

void IndexWindow::close() {}

std::uint64_t IndexWindow::pageSize() {
  return 4096;
}

bool syncIndex(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  return handle != INVALID_HANDLE_VALUE && ::FlushFileBuffers(handle);
}

bool identityOfOpen(int fd, FileIdentity* id) {
  return identityOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), id);
}

// Directories need the backup flag to be opened; a link is looked at, not followed.
bool identityOf(const std::string& path, FileIdentity* id) {
  const Handle file(
      ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return file.isOpen() && identityOfHandle(file.get(), id);
}

// A copy keeps the data, the attributes and the time of the last write.
Outcome keepOldFile(const std::string& target, const std::string& kept, bool* copied,
                    FileIdentity* old) {
  *copied = false;
  if (::CreateHardLinkA(kept.c_str(), target.c_str(), nullptr))
    return identityOf(kept, old) ? Outcome{} : Outcome{lastError()};
  if (!copyInstead(::GetLastError()))
    return {lastError()};
  *copied = true;
  if (!identityOf(target, old))
    return {lastError()};
  if (!::CopyFileA(target.c_str(), kept.c_str(), TRUE))
    return {lastError()};
  return {};
}

std::vector<std::string> runDirectories(const std::string& root) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = ::FindFirstFileA((root + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return names;
  struct FindCloser {
    void operator()(HANDLE handle) const { ::FindClose(handle); }
  };
  const std::unique_ptr<void, FindCloser> closer(search);
  do {
    if (found.cFileName[0] != '.' && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      names.emplace_back(found.cFileName);
  } while (::FindNextFileA(search, &found));
  return names;
}

std::string readIndex(const std::string& path) {
  const Handle in(::CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string content;
  char buffer[64 * 1024];
  DWORD n = 0;
  while (in.isOpen() && ::ReadFile(in.get(), buffer, sizeof buffer, &n, nullptr) && n > 0)
    content.append(buffer, n);
  return content;
}

bool RunLock::take(const std::string& directory) {
  const std::string index = inDirectory(directory, kIndexName);
  index_ = openLockedIndex(index, OPEN_EXISTING, nullptr);
  // An index there that will not open is another's.
  busy_ = !index_.isOpen() && ::GetFileAttributesA(index.c_str()) != INVALID_FILE_ATTRIBUTES;
  return index_.isOpen();
}

// Another process would hold handles of ours: the oldest runs are removed here, first.
long besideThisProcess(const std::function<void()>& work) {
  work();
  return -1;
}

void waitFor(long /*pid*/) {}

// A replaced file's data is freed as the kept one takes its place; nothing is set aside.
Outcome putBack(const std::string& kept, const std::string& target, bool copied,
                const std::string& /*aside*/) {
  constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (!copied)
    return ::MoveFileExA(kept.c_str(), target.c_str(), kReplace) ? Outcome{} : Outcome{lastError()};
  // The kept copy stays, so that an undo that fails halfway can be done again.
  const std::string beside = besideTarget(target);
  if (!::CopyFileA(kept.c_str(), beside.c_str(), FALSE))
    return {lastError()};
  if (!::MoveFileExA(beside.c_str(), target.c_str(), kReplace)) {
    const Outcome failed{lastError()};
    ::DeleteFileA(beside.c_str());
    return failed;
  }
  return {};
}

std::string asideDirectory(const std::string& /*runDirectory*/, std::size_t /*position*/) {
  return {};
}

Outcome removeCreated(const std::string& path, const std::string& /*aside*/) {
  return removedOrMissing(::DeleteFileA(path.c_str()));
}

Outcome removeEmptyDirectory(const std::string& path) {
  return removedOrMissing(::RemoveDirectoryA(path.c_str()));
}

}  // namespace tamblo
