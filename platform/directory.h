// Directories on the host: made, told apart from files and listed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "file_system.h"

namespace tamblo {

// One creation request for one directory; the outcome is the caller's to ignore, as the
// interpreter does: an existing directory is as good as a new one.
inline Outcome makeDirectory(FileSystem& files, const std::string& hostPath) {
  return files.makeDirectory(hostPath);
}

// Creates every missing directory of a host path.
Outcome makeDirectories(FileSystem& files, const std::string& hostPath);

// Whether a host path names a directory; the empty path is the current one.
inline bool isDirectory(FileSystem& files, const std::string& hostPath) {
  struct stat st;
  return files.status(hostPath, &st, true) && S_ISDIR(st.st_mode);
}

// Whether a host path names an existing entry that is not a directory.
inline bool isFile(FileSystem& files, const std::string& hostPath) {
  struct stat st;
  return files.status(hostPath, &st, true) && !S_ISDIR(st.st_mode);
}

// Removes a file; a missing one counts as removed.
inline Outcome removeFile(FileSystem& files, const std::string& hostPath) {
  return files.removeFile(hostPath);
}

// Removes the host directory `path` with everything in it, never following a link; false
// when something stayed. Always the host's own files. On Linux one descriptor is open at
// a time and it is safe in a signal handler.
bool removeTree(const char* path);

// Calls `visit` with the name of every entry of a host directory (the empty path is the
// current one), "." and ".." left out. False when the directory cannot be read.
inline Outcome forEachEntry(FileSystem& files, const std::string& hostPath,
                            const std::function<void(std::string_view)>& visit) {
  return files.forEachEntry(hostPath, visit, false);
}

// As forEachEntry(), leaving out directories and links to directories.
inline Outcome forEachNonDirectory(FileSystem& files, const std::string& hostPath,
                                   const std::function<void(std::string_view)>& visit) {
  return files.forEachEntry(hostPath, visit, true);
}

}  // namespace tamblo
