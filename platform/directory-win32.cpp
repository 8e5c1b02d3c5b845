#include <windows.h>

#include <memory>

#include "directory.h"

namespace tamblo {

bool makeDirectory(const std::string& hostPath) {
  if (::CreateDirectoryA(hostPath.c_str(), nullptr))
    return true;
  // "Already exists" also comes for a file of that name, which is no directory.
  DWORD attributes = ::GetFileAttributesA(hostPath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isDirectory(const std::string& hostPath) {
  DWORD attributes = ::GetFileAttributesA(hostPath.empty() ? "." : hostPath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFile(const std::string& hostPath) {
  DWORD attributes = ::GetFileAttributesA(hostPath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool removeFile(const std::string& hostPath) {
  return ::DeleteFileA(hostPath.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool makeDirectories(const std::string& hostPath) {
  // Every leading part that ends before a separator; those that cannot be directories
  // ("C:", the "\\server" of a network path) just fail.
  for (std::size_t at = hostPath.find_first_of("\\/", 1); at != std::string::npos;
       at = hostPath.find_first_of("\\/", at + 1)) {
    if (hostPath[at - 1] != '\\' && hostPath[at - 1] != '/')
      makeDirectory(hostPath.substr(0, at));
  }
  return makeDirectory(hostPath);
}

namespace {

bool listEntries(const std::string& hostPath, const std::function<void(std::string_view)>& visit,
                 bool leaveOutDirectories) {
  std::string pattern = hostPath.empty() ? std::string(".") : hostPath;
  if (pattern.back() != '\\' && pattern.back() != '/')
    pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  struct FindCloser {
    void operator()(HANDLE handle) const { ::FindClose(handle); }
  };
  std::unique_ptr<void, FindCloser> closer(search);
  do {
    std::string_view name(found.cFileName);
    const bool directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (name != "." && name != ".." && !(leaveOutDirectories && directory))
      visit(name);
  } while (::FindNextFileA(search, &found));
  return true;
}

}  // namespace

bool forEachEntry(const std::string& hostPath, const std::function<void(std::string_view)>& visit) {
  return listEntries(hostPath, visit, false);
}

bool forEachNonDirectory(const std::string& hostPath,
                         const std::function<void(std::string_view)>& visit) {
  return listEntries(hostPath, visit, true);
}

}  // namespace tamblo
