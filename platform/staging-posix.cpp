#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "host_path.h"
#include "staging.h"

namespace tamblo {

namespace {

std::string realPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

// The file a new file at `path` is written as: the real path of `path` when it exists,
// else that of its deepest existing directory with the rest as named. Empty when no
// file could be written there.
std::string resolvedPath(const std::string& path) {
  std::string here = path, rest;
  for (;;) {
    const std::string real = realPath(here.empty() ? "." : here);
    if (!real.empty()) {
      std::string resolved = real;
      if (!rest.empty() && resolved.back() != '/')
        resolved += '/';
      return resolved += rest;
    }
    const HostPathParts parts = splitHostPath(here);
    if (errno != ENOENT || parts.name.empty() || parts.directory == here)
      return std::string();
    std::string above(parts.name);
    if (!rest.empty())
      above += '/';
    rest = above += rest;
    here = std::string(parts.directory);
  }
}

// The letter of the drive whose directory holds the host path, and that directory; 0
// for a path on no drive.
char driveOf(const std::string& path, std::string* directory) {
  const std::string root = drivesRoot() + '/';
  const std::size_t at = root.size();
  if (path.size() <= at || path.compare(0, at, root) != 0 || path[at] < 'a' || path[at] > 'z' ||
      (path.size() > at + 1 && path[at + 1] != '/'))
    return 0;
  *directory = path.substr(0, at + 1);
  return path[at];
}

bool within(const std::string& path, const std::string& directory) {
  const std::string prefix = directory.back() == '/' ? directory : directory + '/';
  return path == directory || path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

Outcome Staging::mayWriteInto(const std::string& directory) {
  return outcomeOf(::access(directory.empty() ? "." : directory.c_str(), W_OK));
}

const std::string& Staging::realDirectory(const std::string& directory, bool deepestExisting) {
  auto& known = deepestExisting ? realDirectories_ : realDrives_;
  auto it = known.find(directory);
  if (it == known.end())
    it = known.emplace(directory, deepestExisting ? resolvedPath(directory) : realPath(directory))
             .first;
  return it->second;
}

// Records a target on a drive that a link leads out of its drive directory, which may
// itself be a link. The real tree does not change while a check or dry run stages, so
// each directory is resolved once: many targets share a few.
void Staging::noteOutsideLink(const std::string& path) {
  std::string directory;
  const char drive = driveOf(path, &directory);
  if (!drive)
    return;
  const std::string& inside = realDirectory(directory, false);
  std::string resolved;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    resolved = resolvedPath(path);
  } else {
    const HostPathParts parts = splitHostPath(path);
    resolved = realDirectory(std::string(parts.directory), true);
    if (!resolved.empty() && resolved.back() != '/')
      resolved += '/';
    if (!resolved.empty())
      resolved += parts.name;
  }
  if (!inside.empty() && !resolved.empty() && !within(resolved, inside))
    outsideLinks_.push_back({path, resolved, drive});
}

}  // namespace tamblo
