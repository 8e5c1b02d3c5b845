#include <dirent.h>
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
#include "staged_files.h"
#include "staging.h"

namespace tamblo {

namespace {

Staging* inForce = nullptr;

// A staged directory, made unless it is there; false when a file stands in its place.
bool makeStagedDirectory(Staging& staging, const std::string& directory) {
  if (staging.holdsDirectory(directory))
    return true;
  struct stat st;
  if (::mkdir(directory.c_str(), 0700) != 0 &&
      (errno != EEXIST || ::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    errno = errno == EEXIST ? ENOTDIR : errno;
    return false;
  }
  staging.made(directory, true);
  return true;
}

// Every missing directory of the staged path `path`, each recorded.
bool makeStagedDirectories(Staging& staging, const std::string& path) {
  const std::size_t from = staging.staged("/").size();
  for (std::size_t slash = path.find('/', from); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (!makeStagedDirectory(staging, path.substr(0, slash)))
      return false;
  }
  return makeStagedDirectory(staging, path);
}

bool listDirectory(const std::string& path,
                   const std::function<void(std::string_view, unsigned char)>& visit) {
  struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  std::unique_ptr<DIR, DirCloser> d(::opendir(path.empty() ? "." : path.c_str()));
  if (!d)
    return false;
  while (const dirent* entry = ::readdir(d.get())) {
    std::string_view name(entry->d_name);
    if (name != "." && name != "..")
      visit(name, entry->d_type);
  }
  return true;
}

// Whether a listed entry is a directory or a link to one; the entry's type is looked up
// only where the listing does not tell.
bool isDirectoryEntry(const std::string& directory, std::string_view name, unsigned char type) {
  if (type != DT_LNK && type != DT_UNKNOWN)
    return type == DT_DIR;
  std::string path = directory.empty() ? std::string(".") : directory;
  path += '/';
  path += name;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

constexpr std::string_view kStagingPrefix = "tamblo-dry-run-";

// Staging directories of runs that are gone (kill -9) are removed; those of runs still
// working stay.
void removeLeftStagings(const std::string& directory) {
  std::vector<std::string> left;
  listDirectory(directory, [&](std::string_view name, unsigned char) {
    if (leftByGoneRun(name, kStagingPrefix, true))
      left.emplace_back(name);
  });
  for (const std::string& name : left)
    removeTree((directory + '/' + name).c_str());
}

// Whether a new entry may be made in the directory of `path` as a real run would find
// it; its staged directory is then made. errno says why not.
bool readyDirectoryOf(Staging& staging, const std::string& path) {
  const std::string parent(splitHostPath(path).directory);
  const std::string stagedParent = staging.staged(parent);
  struct stat st;
  // Staged directories are never removed while the staging lasts.
  if (staging.holdsDirectory(stagedParent))
    return true;
  if (staging.holds(stagedParent) && ::stat(stagedParent.c_str(), &st) == 0) {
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
  return makeStagedDirectories(staging, stagedParent);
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

// Records a target on a drive that a link leads out of its drive directory, which may
// itself be a link.
void noteOutsideLink(Staging& staging, const std::string& path) {
  std::string directory;
  const char drive = driveOf(path, &directory);
  if (!drive)
    return;
  const std::string inside = realPath(directory);
  const std::string resolved = resolvedPath(path);
  if (!inside.empty() && !resolved.empty() && !within(resolved, inside))
    staging.leadsOutside({path, resolved, drive});
}

}  // namespace

Staging::~Staging() {
  if (inForce == this)
    inForce = nullptr;
  if (!root_.empty() && !removeTree(root_.c_str()))
    std::fprintf(stderr, "tamblo: remove the staging area %s failed\n", root_.c_str());
  held_ = HeldTemporary();
}

bool Staging::begin(std::string* err) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string directory = tmp && *tmp ? tmp : "/tmp";
  removeLeftStagings(directory);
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
  inForce = this;
  return true;
}

void Staging::leave() {
  if (inForce == this)
    inForce = nullptr;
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
                          std::string* err) const {
  std::function<void(const std::string&)> walk = [&](const std::string& host) {
    const std::string here = root_ + host;
    const bool listed = listDirectory(here, [&](std::string_view name, unsigned char type) {
      const std::string hostChild = (host == "/" ? "" : host) + "/" + std::string(name);
      const std::string stagedChild = root_ + hostChild;
      struct stat st;
      if (type == DT_UNKNOWN && ::lstat(stagedChild.c_str(), &st) == 0)
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
      if (type == DT_DIR)
        walk(hostChild);
      else if (type == DT_REG)
        visit(hostChild, stagedChild);
    });
    if (!listed && err->empty())
      *err = "read " + here + " failed: " + std::strerror(errno);
  };
  err->clear();
  walk("/");
  return err->empty();
}

const Staging* activeStaging() {
  return inForce;
}

std::vector<OutsideLink> takeOutsideLinks() {
  return inForce ? inForce->takeOutsideLinks() : std::vector<OutsideLink>();
}

namespace staged {

namespace {

// The staged place of `path` when something was made there.
bool stagedPlace(const std::string& path, std::string& place) {
  if (!inForce)
    return false;
  place = inForce->staged(path);
  return inForce->holds(place);
}

}  // namespace

int lstatPath(const std::string& path, struct stat* st) {
  std::string staged;
  if (stagedPlace(path, staged) && ::lstat(staged.c_str(), st) == 0)
    return 0;
  return ::lstat(path.empty() ? "." : path.c_str(), st);
}

int statPath(const std::string& path, struct stat* st) {
  std::string staged;
  if (stagedPlace(path, staged) && ::stat(staged.c_str(), st) == 0)
    return 0;
  return ::stat(path.empty() ? "." : path.c_str(), st);
}

std::string forReading(const std::string& path) {
  std::string staged;
  struct stat st;
  if (stagedPlace(path, staged) && ::lstat(staged.c_str(), &st) == 0)
    return staged;
  return path;
}

bool forWriting(std::string& path, bool refuseReadOnly) {
  if (!inForce)
    return true;
  struct stat st;
  if (statPath(path, &st) == 0) {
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
  if (!readyDirectoryOf(*inForce, path))
    return false;
  std::string place = inForce->staged(path);
  // A target staged before was looked at then; a real run may have replaced it since.
  if (refuseReadOnly && !inForce->holds(place))
    noteOutsideLink(*inForce, path);
  path = std::move(place);
  inForce->made(path, false);
  return true;
}

bool makeDirectory(const std::string& path) {
  if (!inForce)
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
  struct stat st;
  if (lstatPath(path, &st) == 0)
    return true;
  return readyDirectoryOf(*inForce, path) && makeStagedDirectories(*inForce, inForce->staged(path));
}

bool forEachEntry(const std::string& path, const std::function<void(std::string_view)>& visit,
                  bool leaveOutDirectories) {
  const auto wanted = [&](const std::string& directory, std::string_view name, unsigned char type) {
    return !leaveOutDirectories || !isDirectoryEntry(directory, name, type);
  };
  std::string staged;
  struct stat st;
  if (!stagedPlace(path, staged) || ::stat(staged.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return listDirectory(path, [&](std::string_view name, unsigned char type) {
      if (wanted(path, name, type))
        visit(name);
    });
  }
  // Both the real and the staged entries, each name once.
  std::unordered_set<std::string> seen;
  listDirectory(path, [&](std::string_view name, unsigned char type) {
    seen.emplace(name);
    if (wanted(path, name, type))
      visit(name);
  });
  return listDirectory(staged, [&](std::string_view name, unsigned char type) {
    if (!seen.contains(std::string(name)) && wanted(staged, name, type))
      visit(name);
  });
}

bool removeFile(const std::string& path) {
  if (!inForce)
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
  const std::string staged = inForce->staged(path);
  ::unlink(staged.c_str());
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0)
    return true;
  // The real file cannot go: an empty one stands in for it.
  std::string place = path;
  if (!forWriting(place, false))
    return false;
  const int fd = ::open(place.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd >= 0 && ::close(fd) == 0;
}

}  // namespace staged

}  // namespace tamblo
