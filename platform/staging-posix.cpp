#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "descriptor.h"
#include "directory.h"
#include "host_path.h"
#include "leftovers.h"
#include "staging.h"

namespace tamblo {

namespace {

constexpr std::string_view kStagingPrefix = "tamblo-dry-run-";

// Staging directories of runs that are gone (kill -9) are removed; those of runs still
// working stay.
void removeLeftStagings(FileSystem& real, const std::string& directory) {
  std::vector<std::string> left;
  real.forEachEntry(
      directory,
      [&](std::string_view name) {
        if (leftByGoneRun(name, kStagingPrefix, true))
          left.emplace_back(name);
      },
      false);
  for (const std::string& name : left)
    removeTree((directory + '/' + name).c_str());
}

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
    if (!real.empty())
      return rest.empty() ? real : real + (real.back() == '/' ? "" : "/") + rest;
    const HostPathParts parts = splitHostPath(here);
    if (errno != ENOENT || parts.name.empty() || parts.directory == here)
      return std::string();
    rest = std::string(parts.name) + (rest.empty() ? "" : "/" + rest);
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

Staging::~Staging() {
  if (!root_.empty() && !removeTree(root_.c_str()))
    std::fprintf(stderr, "tamblo: remove the staging area %s failed\n", root_.c_str());
  held_ = HeldTemporary();
}

bool Staging::begin(std::string* err) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string directory = tmp && *tmp ? tmp : "/tmp";
  removeLeftStagings(real_, directory);
  std::string pattern = directory + '/' + nameOfThisRun(kStagingPrefix) + "XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    *err = "make a staging directory in " + directory + " failed: " + std::strerror(errno);
    return false;
  }
  held_ = HeldTemporary(pattern, true);
  root_ = std::move(pattern);
  if (char* cwd = ::getcwd(nullptr, 0)) {
    workingDirectory_ = cwd;
    ::free(cwd);
  }
  return true;
}

std::string Staging::staged(std::string_view hostPath) const {
  // `..` is resolved by its text, so that no path, however many it holds, climbs out of
  // the staging root: at the root it stays there.
  std::string out = root_;
  const std::size_t top = out.size();
  auto append = [&](std::string_view path) {
    while (!path.empty()) {
      const std::size_t end = std::min(path.find('/'), path.size());
      const std::string_view name = path.substr(0, end);
      if (name == "..") {
        out.resize(std::max(out.rfind('/'), top));
      } else if (!name.empty() && name != ".") {
        out += '/';
        out += name;
      }
      path.remove_prefix(end < path.size() ? end + 1 : end);
    }
  };
  if (hostPath.empty() || hostPath[0] != '/')
    append(workingDirectory_);
  append(hostPath);
  if (out.size() == top)
    out += '/';
  return out;
}

bool Staging::forEachFile(const std::function<void(const std::string&, const std::string&)>& visit,
                          std::string* err) {
  std::function<void(const std::string&)> walk = [&](const std::string& host) {
    const std::string here = root_ + host;
    const bool listed = real_.forEachEntry(
        here,
        [&](std::string_view name) {
          const std::string hostChild = (host == "/" ? "" : host) + "/" + std::string(name);
          const std::string stagedChild = root_ + hostChild;
          struct stat st;
          if (::lstat(stagedChild.c_str(), &st) != 0)
            return;
          if (S_ISDIR(st.st_mode))
            walk(hostChild);
          else if (S_ISREG(st.st_mode))
            visit(hostChild, stagedChild);
        },
        false);
    if (!listed && err->empty())
      *err = "read " + here + " failed: " + std::strerror(errno);
  };
  err->clear();
  walk("/");
  return err->empty();
}

// A staged directory, made unless it is there; false when a file stands in its place.
bool Staging::makeStagedDirectory(const std::string& directory) {
  if (holdsDirectory(directory))
    return true;
  struct stat st;
  if (::mkdir(directory.c_str(), 0700) != 0 &&
      (errno != EEXIST || ::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    errno = errno == EEXIST ? ENOTDIR : errno;
    return false;
  }
  made(directory, true);
  return true;
}

// Every missing directory of the staged path `path`, each recorded.
bool Staging::makeStagedDirectories(const std::string& path) {
  const std::size_t from = staged("/").size();
  for (std::size_t slash = path.find('/', from); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (!makeStagedDirectory(path.substr(0, slash)))
      return false;
  }
  return makeStagedDirectory(path);
}

// Whether a new entry may be made in the directory of `path` as a real run would find
// it; its staged directory is then made. errno says why not.
bool Staging::readyDirectoryOf(const std::string& path) {
  const std::string parent(splitHostPath(path).directory);
  const std::string stagedParent = staged(parent);
  struct stat st;
  // Staged directories are never removed while the staging lasts.
  if (holdsDirectory(stagedParent))
    return true;
  if (holds(stagedParent) && ::stat(stagedParent.c_str(), &st) == 0) {
    errno = ENOTDIR;
    return S_ISDIR(st.st_mode);
  }
  if (::stat(parent.empty() ? "." : parent.c_str(), &st) != 0)
    return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  if (::access(parent.empty() ? "." : parent.c_str(), W_OK) != 0)
    return false;
  return makeStagedDirectories(stagedParent);
}

// Records a target on a drive that a link leads out of its drive directory, which may
// itself be a link.
void Staging::noteOutsideLink(const std::string& path) {
  std::string directory;
  const char drive = driveOf(path, &directory);
  if (!drive)
    return;
  const std::string inside = realPath(directory);
  const std::string resolved = resolvedPath(path);
  if (!inside.empty() && !resolved.empty() && !within(resolved, inside))
    outsideLinks_.push_back({path, resolved, drive});
}

bool Staging::stagedPlace(const std::string& path, std::string& place) const {
  place = staged(path);
  return holds(place);
}

int Staging::status(const std::string& path, struct stat* st, bool followLinks) {
  std::string place;
  if (stagedPlace(path, place) && real_.status(place, st, followLinks) == 0)
    return 0;
  return real_.status(path, st, followLinks);
}

std::string Staging::placeToRead(const std::string& path) {
  std::string place;
  struct stat st;
  if (stagedPlace(path, place) && ::lstat(place.c_str(), &st) == 0)
    return place;
  return path;
}

bool Staging::placeToWrite(std::string& path, bool refuseReadOnly) {
  struct stat st;
  if (status(path, &st, true) == 0) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return false;
    }
    if (refuseReadOnly && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
      errno = EACCES;
      return false;
    }
    if (refuseReadOnly && !S_ISREG(st.st_mode)) {
      errno = kNotRegularFile;
      return false;
    }
  }
  if (!readyDirectoryOf(path))
    return false;
  std::string place = staged(path);
  // A target staged before was looked at then; a real run may have replaced it since.
  if (refuseReadOnly && !holds(place))
    noteOutsideLink(path);
  path = std::move(place);
  made(path, false);
  return true;
}

bool Staging::makeDirectory(const std::string& path) {
  struct stat st;
  if (status(path, &st, false) == 0)
    return true;
  return readyDirectoryOf(path) && makeStagedDirectories(staged(path));
}

bool Staging::forEachEntry(const std::string& path,
                           const std::function<void(std::string_view)>& visit,
                           bool leaveOutDirectories) {
  std::string place;
  struct stat st;
  if (!stagedPlace(path, place) || ::stat(place.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return real_.forEachEntry(path, visit, leaveOutDirectories);
  // Both the real and the staged entries, each name once.
  std::unordered_set<std::string> seen;
  real_.forEachEntry(
      path,
      [&](std::string_view name) {
        seen.emplace(name);
        visit(name);
      },
      leaveOutDirectories);
  return real_.forEachEntry(
      place,
      [&](std::string_view name) {
        if (!seen.contains(std::string(name)))
          visit(name);
      },
      leaveOutDirectories);
}

bool Staging::removeFile(const std::string& path) {
  const std::string place = staged(path);
  ::unlink(place.c_str());
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0)
    return true;
  // The real file cannot go: an empty one stands in for it.
  std::string emptied = path;
  if (!placeToWrite(emptied, false))
    return false;
  const int fd = ::open(emptied.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd >= 0 && ::close(fd) == 0;
}

}  // namespace tamblo
