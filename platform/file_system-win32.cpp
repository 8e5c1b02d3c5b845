#include "file_system.h"

#include <windows.h>

#include <cerrno>
#include <memory>

namespace tamblo {

// What the interpreter asks of a status here is whether the entry is there, a directory,
// and read-only: the attributes tell, also for a path that ends in a separator.
Outcome HostFiles::status(const std::string& path, struct stat* st, bool /*followLinks*/) {
  const DWORD attributes = ::GetFileAttributesA(path.empty() ? "." : path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return {ENOENT};
  *st = {};
  st->st_mode = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? _S_IFDIR : _S_IFREG;
  st->st_mode |= _S_IREAD;
  if (!(attributes & FILE_ATTRIBUTE_READONLY))
    st->st_mode |= _S_IWRITE;
  return {};
}

Outcome HostFiles::makeDirectory(const std::string& path) {
  if (::CreateDirectoryA(path.c_str(), nullptr))
    return {};
  // "Already exists" also comes for a file of that name, which is no directory.
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return {};
  return {attributes == INVALID_FILE_ATTRIBUTES ? ENOENT : ENOTDIR};
}

Outcome HostFiles::forEachEntry(const std::string& path,
                                const std::function<void(std::string_view)>& visit,
                                bool leaveOutDirectories) {
  std::string pattern = path.empty() ? std::string(".") : path;
  if (pattern.back() != '\\' && pattern.back() != '/')
    pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return ::GetLastError() == ERROR_FILE_NOT_FOUND ? Outcome{} : Outcome{ENOENT};
  struct FindCloser {
    void operator()(HANDLE handle) const { ::FindClose(handle); }
  };
  std::unique_ptr<void, FindCloser> closer(search);
  do {
    const std::string_view name(found.cFileName);
    const bool directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (name != "." && name != ".." && !(leaveOutDirectories && directory))
      visit(name);
  } while (::FindNextFileA(search, &found));
  return {};
}

Outcome HostFiles::removeFile(const std::string& path) {
  if (::DeleteFileA(path.c_str()))
    return {};
  // A file that is not there, nor its directory, counts as removed.
  const DWORD error = ::GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
    return {};
  return {EACCES};
}

}  // namespace tamblo
