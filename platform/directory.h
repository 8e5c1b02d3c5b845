// Directories on the host: made, told apart from files and listed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tamblo {

// One creation request for one directory (host path); the outcome is the caller's to
// ignore, as the interpreter does: an existing directory is as good as a new one.
bool makeDirectory(const std::string& hostPath);

// Creates every missing directory of a host path.
bool makeDirectories(const std::string& hostPath);

// Whether a host path names a directory; the empty path is the current one.
bool isDirectory(const std::string& hostPath);

// Whether a host path names an existing entry that is not a directory.
bool isFile(const std::string& hostPath);

// Removes a file (host path); a missing one counts as removed.
bool removeFile(const std::string& hostPath);

// Removes the host directory `path` with everything in it, never following a link, one
// descriptor open at a time; false when something stayed. Safe in a signal handler.
// Linux only: elsewhere only an empty directory goes.
bool removeTree(const char* path);

// Calls `visit` with the name of every entry of a host directory (the empty path is the
// current one), "." and ".." left out. False when the directory cannot be read.
bool forEachEntry(const std::string& hostPath, const std::function<void(std::string_view)>& visit);

// As forEachEntry(), leaving out directories and links to directories.
bool forEachNonDirectory(const std::string& hostPath,
                         const std::function<void(std::string_view)>& visit);

}  // namespace tamblo
