#include "staging.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <unordered_set>

#include "ascii_case.h"
#include "descriptor.h"
#include "directory.h"
#include "host_path.h"
#include "leftovers.h"

namespace tamblo {

namespace {

constexpr std::string_view kStagingPrefix = "tamblo-dry-run-";

#ifdef _WIN32
constexpr bool kWindows = true;
constexpr std::string_view kSeparators = "\\/";
#else
constexpr bool kWindows = false;
constexpr std::string_view kSeparators = "/";
#endif

// Whether a host path starts at a root of its own rather than at the working directory.
bool startsAtRoot(std::string_view path) {
  if (kWindows && path.size() >= 2 && path[1] == ':')
    return true;
  return !path.empty() && kSeparators.find(path[0]) != std::string_view::npos;
}

// Staging directories of runs that are gone (kill -9) are removed; those of runs still
// working stay.
void removeLeftStagings(FileSystem& real, const std::string& directory) {
  std::vector<std::string> left;
  (void)real.forEachEntry(
      directory,
      [&](std::string_view name) {
        if (leftByGoneRun(name, kStagingPrefix, true))
          left.emplace_back(name);
      },
      false);
  for (const std::string& name : left) {
    std::string path = directory;
    path += '/';
    path += name;
    removeTree(path.c_str());
  }
}

// A directory of our own only, named after this run, in `directory`; empty, with the
// reason in `why`, when none could be made.
std::string newStagingDirectory(const std::string& directory, Outcome& why) {
  std::random_device seed;
  std::mt19937 random(seed());
  constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = directory + '/' + nameOfThisRun(kStagingPrefix);
    for (int i = 0; i < 6; ++i)
      name += kLetters[random() % kLetters.size()];
    std::error_code error;
    if (std::filesystem::create_directory(name, error)) {
      std::filesystem::permissions(name, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, error);
      return name;
    }
    if (error) {
      why = {error.value()};
      return {};
    }
  }
  why = {EEXIST};
  return {};
}

}  // namespace

Staging::~Staging() {
  if (!root_.empty() && !removeTree(root_.c_str()))
    std::fprintf(stderr, "tamblo: remove the staging area %s failed\n", root_.c_str());
  held_ = HeldTemporary();
}

bool Staging::begin(std::string* err) {
  const char* tmp = std::getenv("TMPDIR");
  std::error_code error;
  const std::string directory =
      tmp && *tmp ? tmp : std::filesystem::temp_directory_path(error).string();
  removeLeftStagings(real_, directory);
  // Held before it holds anything, so that a second signal finds it whenever it comes.
  Outcome why;
  std::string made = newStagingDirectory(directory, why);
  if (made.empty()) {
    *err = "make a staging directory in " + directory + " failed: " + std::strerror(why.error);
    return false;
  }
  held_ = HeldTemporary(made, true);
  root_ = std::move(made);
  workingDirectory_ = std::filesystem::current_path(error).string();
  return true;
}

std::string Staging::staged(std::string_view hostPath) const {
  // `..` is resolved by its text, so that no path, however many it holds, climbs out of
  // the staging root: at the root it stays there. A drive `X:` is a directory `X`.
  std::string out = root_;
  const std::size_t top = out.size();
  auto append = [&](std::string_view path) {
    while (!path.empty()) {
      const std::size_t end = std::min(path.find_first_of(kSeparators), path.size());
      std::string_view name = path.substr(0, end);
      if (kWindows && name.size() == 2 && name[1] == ':')
        name.remove_suffix(1);
      if (name == "..") {
        out.resize(std::max(out.rfind('/'), top));
      } else if (!name.empty() && name != ".") {
        out += '/';
        out += name;
      }
      path.remove_prefix(end < path.size() ? end + 1 : end);
    }
  };
  if (!startsAtRoot(hostPath))
    append(workingDirectory_);
  else if (kWindows && (hostPath.size() < 2 || hostPath[1] != ':'))
    append(std::string_view(workingDirectory_).substr(0, 2));  // rooted on the working drive
  append(hostPath);
  if (out.size() == top)
    out += '/';
  return out;
}

bool Staging::forEachFile(const std::function<void(const std::string&, const std::string&)>& visit,
                          std::string* err) {
  std::function<void(const std::string&, const std::string&)> walk = [&](const std::string& host,
                                                                         const std::string& here) {
    const Outcome listed = real_.forEachEntry(
        here,
        [&](std::string_view name) {
          std::string hostChild;
          if (kWindows)
            hostChild = host.empty() ? std::string(name) + ':' : host + '\\' + std::string(name);
          else
            hostChild = (host == "/" ? "" : host) + "/" + std::string(name);
          const std::string stagedChild = here + '/' + std::string(name);
          struct stat st;
          if (!real_.status(stagedChild, &st, false))
            return;
          if (S_ISDIR(st.st_mode))
            walk(hostChild, stagedChild);
          else if (S_ISREG(st.st_mode))
            visit(hostChild, stagedChild);
        },
        false);
    if (!listed && err->empty())
      *err = "read " + here + " failed: " + std::strerror(listed.error);
  };
  err->clear();
  walk(kWindows ? "" : "/", root_);
  return err->empty();
}

std::string Staging::key(const std::string& stagedPath) {
  if (!kWindows)
    return stagedPath;
  return windowsPathKey(stagedPath);
}

// A staged directory, made unless it is there; ENOTDIR when a file stands in its place.
Outcome Staging::makeStagedDirectory(const std::string& directory) {
  if (holdsDirectory(directory))
    return {};
  if (const Outcome madeIt = real_.makeDirectory(directory); !madeIt)
    return madeIt;
  struct stat st;
  if (!real_.status(directory, &st, true) || !S_ISDIR(st.st_mode))
    return {ENOTDIR};
  made(directory, true);
  return {};
}

// Every missing directory of the staged path `path`, each recorded.
Outcome Staging::makeStagedDirectories(const std::string& path) {
  const std::size_t from = staged("/").size();
  for (std::size_t slash = path.find('/', from); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (const Outcome madeIt = makeStagedDirectory(path.substr(0, slash)); !madeIt)
      return madeIt;
  }
  return makeStagedDirectory(path);
}

// Whether a new entry may be made in the directory of `path` as a real run would find
// it; its staged directory is then made.
Outcome Staging::readyDirectoryOf(const std::string& path) {
  const std::string parent(splitHostPath(path).directory);
  const std::string stagedParent = staged(parent);
  struct stat st;
  // Staged directories are never removed while the staging lasts.
  if (holdsDirectory(stagedParent))
    return {};
  if (holds(stagedParent) && real_.status(stagedParent, &st, true))
    return S_ISDIR(st.st_mode) ? Outcome{} : Outcome{ENOTDIR};
  if (const Outcome found = real_.status(parent, &st, true); !found)
    return found;
  if (!S_ISDIR(st.st_mode))
    return {ENOTDIR};
  if (const Outcome writable = mayWriteInto(parent); !writable)
    return writable;
  return makeStagedDirectories(stagedParent);
}

bool Staging::stagedPlace(const std::string& path, std::string& place) const {
  place = staged(path);
  return holds(place);
}

Outcome Staging::status(const std::string& path, struct stat* st, bool followLinks) {
  std::string place;
  if (stagedPlace(path, place) && real_.status(place, st, followLinks))
    return {};
  return real_.status(path, st, followLinks);
}

std::string Staging::placeToRead(const std::string& path) {
  std::string place;
  struct stat st;
  if (stagedPlace(path, place) && real_.status(place, &st, false))
    return place;
  return path;
}

Outcome Staging::placeToWrite(std::string& path, bool refuseReadOnly) {
  struct stat st;
  if (status(path, &st, true)) {
    if (S_ISDIR(st.st_mode))
      return {EISDIR};
    if (refuseReadOnly && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)
      return {EACCES};
    if (refuseReadOnly && !S_ISREG(st.st_mode))
      return {kNotRegularFile};
  }
  if (const Outcome ready = readyDirectoryOf(path); !ready)
    return ready;
  std::string place = staged(path);
  // A target staged before was looked at then; a real run may have replaced it since.
  if (refuseReadOnly && !holds(place))
    noteOutsideLink(path);
  path = std::move(place);
  made(path, false);
  return {};
}

Outcome Staging::makeDirectory(const std::string& path) {
  struct stat st;
  if (status(path, &st, false))
    return {};
  if (const Outcome ready = readyDirectoryOf(path); !ready)
    return ready;
  return makeStagedDirectories(staged(path));
}

Outcome Staging::forEachEntry(const std::string& path,
                              const std::function<void(std::string_view)>& visit,
                              bool leaveOutDirectories) {
  std::string place;
  struct stat st;
  if (!stagedPlace(path, place) || !real_.status(place, &st, true) || !S_ISDIR(st.st_mode))
    return real_.forEachEntry(path, visit, leaveOutDirectories);
  // Both the real and the staged entries, each name once.
  std::unordered_set<std::string> seen;
  (void)real_.forEachEntry(
      path,
      [&](std::string_view name) {
        seen.emplace(key(std::string(name)));
        visit(name);
      },
      leaveOutDirectories);
  return real_.forEachEntry(
      place,
      [&](std::string_view name) {
        if (!seen.contains(key(std::string(name))))
          visit(name);
      },
      leaveOutDirectories);
}

Outcome Staging::removeFile(const std::string& path) {
  const std::string place = staged(path);
  (void)real_.removeFile(place);
  struct stat st;
  if (!real_.status(path, &st, false)) {
    made_.erase(key(place));  // nothing there, staged or real: no need to look again
    return {};
  }
  // The real file cannot go: an empty one stands in for it.
  std::string emptied = path;
  if (const Outcome placed = placeToWrite(emptied, false); !placed)
    return placed;
  Outcome created;
  Descriptor file = createForWriting(real_, emptied, &created);
  if (!file.isOpen())
    return created;
  return file.close() ? Outcome{} : outcomeOf(-1);
}

}  // namespace tamblo
