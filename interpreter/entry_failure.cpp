/*
 * Puts an entry's failure into words: failEntry() records and prints it, readingCause() turns an
 * error number into a reason, and reachable() refuses network paths through failEntry().
 */
#include <cerrno>
#include <cstring>
#include <iostream>

#include "descriptor.h"
#include "directory.h"
#include "host_path.h"
#include "interruption.h"
#include "operations.h"
#include "shown.h"

namespace tamblo {

bool failEntry(State& state, std::string_view message, std::string_view reason) {
  // A separate reason is stored in place of the message, which is still what gets printed. After a
  // signal nothing is printed, but the failure is kept.
  state.failure = reason.empty() ? message : reason;
  if (!interrupted())
    std::cout << message << '\n';
  return false;
}

// The drive and the directory are checked before the switch, whose words for the bare error number
// could hide the real cause.
std::string readingCause(FileSystem& files, const std::string& path, int error) {
  if (onMissingDrive(path))
    return "drive " + path.substr(0, 2) + " is not mapped";
  // Windows refuses a directory as it refuses a file it may not read.
  if ((error == EACCES || error == EISDIR) && isDirectory(files, hostPath(files, path)))
    return "it is a directory";
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "no such file";
    case EACCES:
    case EPERM:
      return "it may not be read";
    case kNotRegularFile:
      return "not a regular file";
    default:
      return std::strerror(error);
  }
}

bool reachable(State& state, const std::string& path, std::size_t line) {
  if (!isNetworkPath(path))
    return true;
  state.failureLine = line;
  return failEntry(state, "open " + shown(path) + " failed: " + std::string(kNetworkPathRefused));
}

}  // namespace tamblo
