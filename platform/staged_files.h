// The file-system calls of the POSIX host layer, made through the staging in force (see
// staging.h); with none in force each is the plain system call. Errors in errno.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

namespace tamblo::staged {

int lstatPath(const std::string& path, struct stat* st);
int statPath(const std::string& path, struct stat* st);
// The path to open for reading: the staged file where there is one.
std::string forReading(const std::string& path);
// Readies `path` for a new file: while staging, checks that its directory exists and
// may be written (and, when asked, that it is not a read-only file), makes the staged
// directory and turns `path` into the staged place. False, with errno set, when a real
// run could not create the file there.
bool forWriting(std::string& path, bool refuseReadOnly);
// mkdir(); an existing entry counts as made.
bool makeDirectory(const std::string& path);
// Every entry's name, or, when asked, those that are not directories or links to them.
bool forEachEntry(const std::string& path, const std::function<void(std::string_view)>& visit,
                  bool leaveOutDirectories);
// unlink(); a missing file counts as removed.
bool removeFile(const std::string& path);

}  // namespace tamblo::staged
