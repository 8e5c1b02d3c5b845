#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "host_path.h"
#include "staged_files.h"
#include "staging.h"

namespace tamblo {

namespace {

const Staging* inForce = nullptr;

// Every missing directory of `path` below `from`, which exists.
bool makeDirectoriesBelow(const std::string& from, const std::string& path) {
  for (std::size_t slash = path.find('/', from.size() + 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (::mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  }
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool listDirectory(const std::string& path, const std::function<void(std::string_view)>& visit) {
  struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  std::unique_ptr<DIR, DirCloser> d(::opendir(path.empty() ? "." : path.c_str()));
  if (!d)
    return false;
  while (const dirent* entry = ::readdir(d.get())) {
    std::string_view name(entry->d_name);
    if (name != "." && name != "..")
      visit(name);
  }
  return true;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

// Whether a new entry may be made in the directory of `path` as a real run would find
// it; its staged directory is then made. errno says why not.
bool readyDirectoryOf(const Staging& staging, const std::string& path) {
  const std::string parent(splitHostPath(path).directory);
  struct stat st;
  if (staged::statPath(parent, &st) != 0)
    return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  const std::string stagedParent = staging.staged(parent);
  if (::stat(stagedParent.c_str(), &st) == 0)
    return true;
  if (::access(parent.empty() ? "." : parent.c_str(), W_OK) != 0)
    return false;
  return makeDirectoriesBelow(staging.staged("/"), stagedParent);
}

}  // namespace

Staging::~Staging() {
  if (inForce == this)
    inForce = nullptr;
  if (!root_.empty())
    ::nftw(root_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool Staging::begin(std::string* err) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string directory = tmp && *tmp ? tmp : "/tmp";
  std::string pattern = directory + "/tamblo-dry-run-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    *err = "make a staging directory in " + directory + " failed: " + std::strerror(errno);
    return false;
  }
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
  if (!hostPath.empty() && hostPath[0] == '/')
    return root_ + std::string(hostPath);
  std::string out = root_ + workingDirectory_;
  if (!hostPath.empty()) {
    out += '/';
    out += hostPath;
  }
  return out;
}

void Staging::forEachFile(
    const std::function<void(const std::string&, const std::string&)>& visit) const {
  std::function<void(const std::string&)> walk = [&](const std::string& host) {
    const std::string here = root_ + host;
    listDirectory(here, [&](std::string_view name) {
      const std::string hostChild = (host == "/" ? "" : host) + "/" + std::string(name);
      const std::string stagedChild = root_ + hostChild;
      struct stat st;
      if (::lstat(stagedChild.c_str(), &st) != 0)
        return;
      if (S_ISDIR(st.st_mode))
        walk(hostChild);
      else if (S_ISREG(st.st_mode))
        visit(hostChild, stagedChild);
    });
  };
  walk("/");
}

const Staging* activeStaging() {
  return inForce;
}

namespace staged {

int lstatPath(const std::string& path, struct stat* st) {
  if (inForce && ::lstat(inForce->staged(path).c_str(), st) == 0)
    return 0;
  return ::lstat(path.empty() ? "." : path.c_str(), st);
}

int statPath(const std::string& path, struct stat* st) {
  if (inForce && ::stat(inForce->staged(path).c_str(), st) == 0)
    return 0;
  return ::stat(path.empty() ? "." : path.c_str(), st);
}

std::string forReading(const std::string& path) {
  struct stat st;
  if (inForce) {
    std::string staged = inForce->staged(path);
    if (::lstat(staged.c_str(), &st) == 0)
      return staged;
  }
  return path;
}

bool forWriting(std::string& path) {
  if (!inForce)
    return true;
  struct stat st;
  if (statPath(path, &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (!readyDirectoryOf(*inForce, path))
    return false;
  path = inForce->staged(path);
  return true;
}

bool makeDirectory(const std::string& path) {
  if (!inForce)
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
  struct stat st;
  if (lstatPath(path, &st) == 0)
    return true;
  return readyDirectoryOf(*inForce, path) &&
         makeDirectoriesBelow(inForce->staged("/"), inForce->staged(path));
}

bool forEachEntry(const std::string& path, const std::function<void(std::string_view)>& visit) {
  const std::string staged = inForce ? inForce->staged(path) : std::string();
  struct stat st;
  if (!inForce || ::stat(staged.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return listDirectory(path, visit);
  // Both the real and the staged entries, each name once.
  std::unordered_set<std::string> seen;
  listDirectory(path, [&](std::string_view name) {
    seen.emplace(name);
    visit(name);
  });
  return listDirectory(staged, [&](std::string_view name) {
    if (!seen.contains(std::string(name)))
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
  if (!forWriting(place))
    return false;
  const int fd = ::open(place.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd >= 0 && ::close(fd) == 0;
}

}  // namespace staged

}  // namespace tamblo
