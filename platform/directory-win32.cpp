#include <windows.h>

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

}  // namespace tamblo
