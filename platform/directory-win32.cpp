#include "directory.h"

#include <filesystem>

namespace tamblo {

Outcome makeDirectories(FileSystem& files, const std::string& hostPath) {
  // Every leading part that ends before a separator; those that cannot be directories
  // ("C:", the "\\server" of a network path) just fail.
  for (std::size_t at = hostPath.find_first_of("\\/", 1); at != std::string::npos;
       at = hostPath.find_first_of("\\/", at + 1)) {
    if (hostPath[at - 1] != '\\' && hostPath[at - 1] != '/')
      (void)files.makeDirectory(hostPath.substr(0, at));
  }
  return files.makeDirectory(hostPath);
}

// Not in a signal handler here: a console control event is handled on a thread of its own.
bool removeTree(const char* path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  return !error;
}

}  // namespace tamblo
