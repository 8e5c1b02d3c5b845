#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "cmd_messages.h"
#include "command.h"
#include "console.h"
#include "descriptor.h"
#include "directory.h"
#include "directory_names.h"
#include "host_path.h"
#include "interruption.h"
#include "made_ahead.h"
#include "replace_file.h"
#include "shown.h"
#include "staged_files.h"
#include "staging.h"
#include "wildcard.h"

namespace tamblo::cmd {

namespace {

// A script path cut after its last separator, or after its drive.
struct SplitPath {
  std::string_view directory;
  std::string_view name;
};

SplitPath splitLast(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/");
  if (cut == path.npos && path.size() >= 2 && path[1] == ':')
    cut = 1;
  if (cut == path.npos)
    return {{}, path};
  return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

// A name as the file system stores it: never ending in a dot or a blank (`.` and `..`
// name directories and stay).
std::string storedName(std::string_view name) {
  if (name == "." || name == "..")
    return std::string(name);
  while (!name.empty() && (name.back() == '.' || name.back() == ' '))
    name.remove_suffix(1);
  return std::string(name);
}

bool copyBytes(int in, int out, off_t size) {
#ifdef __linux__
  // In the kernel where it can; files that report no size (as under /proc) are read.
  bool copied = false;
  while (size > 0) {
    // In pieces small enough that a run asked to stop does not wait long for the end.
    if (interrupted()) {
      errno = EINTR;
      return false;
    }
    ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{64} << 20, 0);
    if (n > 0) {
      // What the source held when it was looked at is the copy; no call to find its end.
      copied = true;
      size -= n;
      if (size <= 0)
        return true;
      continue;
    }
    if (n == 0)
      return true;
    if (errno == EINTR && !interrupted())
      continue;
    if (copied || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP))
      return false;
    break;
  }
#else
  (void)size;
#endif
  constexpr std::size_t kBlock = std::size_t{128} * 1024;
  std::unique_ptr<char[]> buffer(new char[kBlock]);
  for (;;) {
    const std::ptrdiff_t n = readSome(in, buffer.get(), kBlock);
    if (n <= 0)
      return n == 0;
    if (!writeAll(out, buffer.get(), static_cast<std::size_t>(n)))
      return false;
  }
}

// The source as it is found by its name: open, with its status from the open file. Not
// open when it cannot be had that way. A pipe or device opens without waiting; it is
// refused by its status.
Descriptor openSource(const std::string& source, struct stat& from) {
  Descriptor in(::open(staged::forReading(source).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (in.isOpen() && ::fstat(in.get(), &from) != 0)
    in.reset();
  return in;
}

// A copy carried out up to its last step: the target written but not yet in place, or
// the message of its failure.
struct PreparedCopy {
  std::string error;
  std::unique_ptr<ReplacementFile> out;
};

// The bytes of `source` (`in` when already open) into `target`'s replacement, which takes
// the source's modification time and keeps the target's own permission bits and owner
// when it exists (`exists`: as just found).
PreparedCopy writeCopy(Descriptor in, const std::string& source, const struct stat& from,
                       const std::string& target, bool exists) {
  if (!in.isOpen())
    in = openForReading(source);
  if (!in.isOpen())
    return {errno == ENOENT ? kFileNotFound : messageFor(errno), nullptr};
  auto out = std::make_unique<ReplacementFile>(target);
  if (!out->open(!exists))
    return {messageFor(out->error()), nullptr};
  if (!copyBytes(in.get(), out->descriptor(), from.st_size))
    return {messageFor(errno), nullptr};
  const timespec times[2] = {{0, UTIME_OMIT}, from.st_mtim};
  ::futimens(out->descriptor(), times);
  return {{}, std::move(out)};
}

// Puts a prepared copy's target in place; the message of its failure, or nothing.
std::string finishCopy(PreparedCopy& copy) {
  if (!copy.error.empty())
    return copy.error;
  if (!copy.out->commit())
    return messageFor(copy.out->error());
  return {};
}

// The entries of destination directories, read once and kept up to date with the copies
// made into them, so that finding a new name regardless of case does not read the whole
// directory again for every file of a large copy.
class NameIndex {
 public:
  // The entry `name` of `directory` as findEntry() finds it, with its status in `st`
  // when it exists.
  std::string find(const std::string& directory, std::string_view name, struct stat& st,
                   bool& exists) {
    std::string exact = directory.empty() ? std::string(name) : directory + '/' + std::string(name);
    // A directory already read tells a new name without asking the system.
    if (names_.knows(directory) && names_.find(directory, name).empty()) {
      exists = false;
      return exact;
    }
    exists = staged::statPath(exact, &st) == 0;
    if (exists)
      return exact;
    const std::string& other = names_.find(directory, name);
    if (other.empty())
      return exact;
    std::string found = directory.empty() ? other : directory + '/' + other;
    exists = staged::statPath(found, &st) == 0;
    return found;
  }

  // The host directory of a destination's directory part, looked up once a batch.
  const std::string* directoryOf(std::string_view directoryPart) {
    auto it = resolved_.find(std::string(directoryPart));
    if (it == resolved_.end()) {
      std::string directory = hostPath(directoryPart);
      it = resolved_.emplace(std::string(directoryPart), isDirectory(directory) ? directory : "\n")
               .first;
    }
    return it->second == "\n" ? nullptr : &it->second;
  }

  void added(const std::string& hostPath) { names_.added(hostPath); }

 private:
  DirectoryNames names_;
  std::unordered_map<std::string, std::string> resolved_;  // "\n": no such directory
};

// What a prepared copy read and replaces, to tell whether copies made ahead of it could
// have changed it.
struct CopyFiles {
  std::string sourceDirectory;
  std::string targetDirectory;
  dev_t sourceDevice = 0;
  ino_t sourceInode = 0;
  bool replaces = false;  // an existing target
  dev_t targetDevice = 0;
  ino_t targetInode = 0;
};

// Carries out one copy up to its last step.
PreparedCopy prepareCopy(const Copy& copy, NameIndex& index, CopyFiles& files) {
  // The source is one file, taken by its name as it stands; the names of a batch share
  // their directory, looked up once.
  auto [sourceDirectory, sourceFileName] = splitLast(copy.source);
  const std::string* sourceHostDirectory = index.directoryOf(sourceDirectory);
  std::string source;
  struct stat from;
  Descriptor in;
  if (sourceHostDirectory && !sourceFileName.empty()) {
    source = *sourceHostDirectory + '/' + std::string(sourceFileName);
    in = openSource(source, from);
  }
  if (!in.isOpen()) {
    source = hostPath(copy.source);
    if (staged::statPath(source, &from) != 0)
      return {
          isDirectory(std::string(splitHostPath(source).directory)) ? kFileNotFound : kPathNotFound,
          nullptr};
  }
  // A directory would have the command join the files inside it; that is left undone.
  if (!S_ISREG(from.st_mode))
    return {kFileNotFound, nullptr};
  std::string_view sourceName = splitHostPath(source).name;

  auto [directoryPart, namePart] = splitLast(copy.destination);
  if (namePart == "." || namePart == "..") {
    // Names of directories, found as any path is, so never above a drive's root.
    directoryPart = copy.destination;
    namePart = {};
  }
  const std::string* directory = index.directoryOf(directoryPart);
  if (!directory)
    return {kPathNotFound, nullptr};
  std::string name = namePart.find_first_of("*?") != namePart.npos
                         ? wildcard::destinationName(sourceName, namePart)
                         : storedName(namePart);
  if (name.empty() && !namePart.empty())
    return {kBadName, nullptr};
  // An existing entry of other letter case is written under its own name.
  struct stat to;
  bool exists = true;
  std::string target;
  if (name.empty()) {
    target = *directory;
    exists = staged::statPath(target, &to) == 0;
  } else {
    target = index.find(*directory, name, to, exists);
  }
  if (exists && S_ISDIR(to.st_mode))
    target = index.find(target, sourceName, to, exists);

  if (exists && to.st_dev == from.st_dev && to.st_ino == from.st_ino)
    return {kOntoItself, nullptr};
  // A directory in the way, or a file that nobody may write: its read-only attribute.
  if (exists && (S_ISDIR(to.st_mode) || (to.st_mode & 0222) == 0))
    return {kAccessDenied, nullptr};
  files = {std::string(splitHostPath(source).directory),
           std::string(splitHostPath(target).directory),
           from.st_dev,
           from.st_ino,
           exists,
           exists ? to.st_dev : 0,
           exists ? to.st_ino : 0};
  PreparedCopy prepared = writeCopy(std::move(in), source, from, target, exists);
  // Taken from now on: a later copy of the batch to the same name replaces this one.
  if (prepared.error.empty() && !exists)
    index.added(target);
  return prepared;
}

constexpr std::size_t kCopiesWorthAThread = 4;
// What a copy prepared after the run was asked to stop says; never shown, as the run stops.
constexpr const char* kStopped = "stopped";

// The copies of a batch prepared on a thread of their own, a few ahead of the one that puts
// them in place and prints their lines, so that reading and writing the next files overlap
// with showing this one. A copy is prepared again, once every copy before it is in place,
// when those could have changed what it found: when it failed, when it reads from a
// directory the batch writes into, or reads a file the batch replaces.
class CopiesAhead {
 public:
  static constexpr std::size_t kDepth = 16;

  // Throws std::system_error when no thread can be started.
  CopiesAhead(const std::vector<Copy>& copies, NameIndex& index)
      : copies_(copies),
        index_(index),
        made_(copies.size(), kDepth,
              [this](std::size_t i, MadeAhead<PreparedCopy>& ahead) { return make(i, ahead); }) {}

  std::optional<PreparedCopy> next() { return made_.next(); }
  void finished() { made_.finished(); }

 private:
  using Id = std::pair<dev_t, ino_t>;

  PreparedCopy make(std::size_t i, MadeAhead<PreparedCopy>& ahead) {
    if (interrupted())
      return {kStopped, nullptr};
    if (inOrder_ && !ahead.waitForEarlier(i))
      return {kStopped, nullptr};
    CopyFiles files;
    PreparedCopy prepared = prepareCopy(copies_[i], index_, files);
    if (!inOrder_ && i > 0 && dependsOnEarlier(prepared, files)) {
      prepared = {};  // its temporary goes
      if (!ahead.waitForEarlier(i))
        return {kStopped, nullptr};
      prepared = prepareCopy(copies_[i], index_, files);
    }
    if (prepared.error.empty()) {
      targetDirectories_.insert(idOf(files.targetDirectory));
      if (files.replaces)
        replaced_.insert({files.targetDevice, files.targetInode});
    }
    return prepared;
  }

  bool dependsOnEarlier(const PreparedCopy& prepared, const CopyFiles& files) {
    if (!prepared.error.empty() || replaced_.contains({files.sourceDevice, files.sourceInode}))
      return true;
    const Id source = idOf(files.sourceDirectory);
    // Reading where the batch writes: from here on every copy waits for those before it.
    if (targetDirectories_.contains(source) || source == idOf(files.targetDirectory)) {
      inOrder_ = true;
      return true;
    }
    return false;
  }

  Id idOf(const std::string& directory) {
    auto it = ids_.find(directory);
    if (it == ids_.end()) {
      struct stat st {};
      if (::stat(directory.empty() ? "." : directory.c_str(), &st) != 0)
        st = {};  // unknown: taken for the batch's own
      it = ids_.emplace(directory, Id{st.st_dev, st.st_ino}).first;
    }
    return it->second;
  }

  const std::vector<Copy>& copies_;
  NameIndex& index_;  // the thread's alone while it runs
  std::set<Id> targetDirectories_;
  std::set<Id> replaced_;
  std::map<std::string, Id> ids_;
  bool inOrder_ = false;
  MadeAhead<PreparedCopy> made_;  // last: its thread starts once everything above is set
};

void report(const std::string& error) {
  if (!error.empty()) {
    // Our count lines are buffered; the message must not overtake them.
    std::fflush(stdout);
    std::fputs((error + '\n').c_str(), stderr);
  }
  std::fputs(error.empty() ? "        1 file(s) copied.\n" : "        0 file(s) copied.\n", stdout);
}

}  // namespace

bool run(const Copy& copy, std::string* err) {
  return run(std::vector<Copy>{copy}, err);
}

bool run(const std::vector<Copy>& copies, std::string* err) {
  flushOutput();
  NameIndex index;
  // Puts copy `i` in place and prints its line; false at the first failure.
  auto show = [&copies, err](std::size_t i, PreparedCopy& prepared) {
    const std::string error = finishCopy(prepared);
    report(error);
    if (error.empty())
      return true;
    std::fflush(stdout);
    *err = "copy " + shown(copies[i].source) + " to " + shown(copies[i].destination) +
           " failed: " + error;
    return false;
  };
  std::optional<CopiesAhead> ahead;
  // A few copies are not worth a thread; a staging is for one thread at a time.
  if (copies.size() >= kCopiesWorthAThread && !activeStaging()) {
    try {
      ahead.emplace(copies, index);
    } catch (const std::system_error&) {
      // No thread: the copies go one after another.
    }
  }
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (interrupted())
      return false;
    CopyFiles files;
    std::optional<PreparedCopy> prepared =
        ahead ? ahead->next() : std::optional(prepareCopy(copies[i], index, files));
    if (!prepared || interrupted() || !show(i, *prepared))
      return false;
    if (ahead)
      ahead->finished();
  }
  std::fflush(stdout);
  return true;
}

}  // namespace tamblo::cmd
