#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "ascii_case.h"
#include "atomic_file.h"
#include "cmd_messages.h"
#include "command.h"
#include "console.h"
#include "descriptor.h"
#include "directory.h"
#include "directory_cache.h"
#include "file_system.h"
#include "gb18030.h"
#include "host_path.h"
#include "interruption.h"
#include "shown.h"
#include "wildcard.h"
#include "worker_pool.h"

namespace tamblo::cmd {

namespace {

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
  // In the kernel where it can; files that report no size (as under /proc) are read.
  // What the source held when it was looked at is the copy; no call to find its end.
  if (size > 0) {
    std::int64_t left = size;
    const KernelCopy kernel = copyInKernel(in, nullptr, left, out, std::int64_t{1} << 30);
    if (kernel != KernelCopy::refused)
      return kernel == KernelCopy::done;
  }
  constexpr std::size_t kBlock = std::size_t{128} * 1024;
  const AlignedBuffer buffer(kBlock);
  for (;;) {
    const std::ptrdiff_t n = readSome(in, buffer.data(), kBlock);
    if (n <= 0)
      return n == 0;
    if (!writeAll(out, buffer.data(), static_cast<std::size_t>(n)))
      return false;
  }
}

// `target` as a second name of the data of `in`, put in place as any replacement: the
// copy's outcome (a message, or nothing), or none when the system refused and a copy of
// the bytes is to be made after all.
std::optional<std::string> shareData(FileSystem& files, int in, const std::string& target,
                                     Durability* durability) {
  AtomicFile out(files, target, LineEnds::crlf, durability);
  // What a copy meets as well: a directory or a read-only file in the way.
  if (!out.openSharing(in))
    return messageFor(out.error());
  // Other refusals (another file system, none there, the directory) leave it to the copy,
  // which says what is wrong where something is; the target is still as it was.
  if (!out.commit())
    return std::nullopt;
  return std::string();
}

// The source as it is found by its name: open, with its status from the open file. Not
// open when it cannot be had that way. A pipe or device opens without waiting; it is
// refused by its status.
Descriptor openSource(FileSystem& files, const std::string& source, struct stat& from) {
  Descriptor in(::open(files.placeToRead(source).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (in.isOpen() && ::fstat(in.get(), &from) != 0)
    in.reset();
  return in;
}

// Why a copy's source could not be opened, in the command interpreter's words.
std::string sourceMessage(int error) {
  return error == ENOENT ? kFileNotFound : messageFor(error);
}

// The bytes of the open file `in` into `out`, opened here for a target that `exists` or
// not, with the source's modification time; the system's error code, or 0.
int writeBytes(AtomicFile& out, int in, const struct stat& from, bool exists) {
  if (!out.open(!exists))
    return out.error();
  // errno is the copy's reason (EINTR when the run was asked to stop), never 0 for a
  // copy that failed.
  if (!copyBytes(in, out.descriptor(), from.st_size))
    return errno != 0 ? errno : EIO;
  const timespec times[2] = {{0, UTIME_OMIT}, from.st_mtim};
  ::futimens(out.descriptor(), times);
  return 0;
}

// The bytes of `source` (`in` when already open) into `target`, which takes the source's
// modification time and keeps its own permission bits and owner when it exists
// (`exists`: as just found). With `share`, a second name of the source's data where
// the system allows one.
std::string writeCopy(FileSystem& files, Descriptor in, const std::string& source,
                      const struct stat& from, const std::string& target, bool exists, bool share,
                      Durability* durability) {
  Outcome opened;
  if (!in.isOpen())
    in = openForReading(files, source, FileKind::regular, &opened);
  if (!in.isOpen())
    return sourceMessage(opened.error);
  // Staged, the target shares the staged scratch file's data just as well.
  if (share) {
    if (std::optional<std::string> shared = shareData(files, in.get(), target, durability))
      return *shared;
  }
  AtomicFile out(files, target, LineEnds::crlf, durability);
  if (const int error = writeBytes(out, in.get(), from, exists))
    return messageFor(error);
  if (!out.commit())
    return messageFor(out.error());
  return {};
}

// The entries of destination directories, read once and kept up to date with the copies
// made into them, so that finding a new name regardless of case does not read the whole
// directory again for every file of a large copy.
class NameIndex {
 public:
  NameIndex(FileSystem& files, ConvertedNames* converted)
      : files_(files), names_(files), converted_(converted) {}

  // The entry `name` of `directory` as findEntry() finds it, with its status in `st`
  // when it exists. When `scriptPath` (the script's name for it) is not UTF-8 and `name`
  // is missing, `name`'s UTF-8 spelling is looked for (found so, `scriptPath` is told to
  // `converted`), and taken for a new file when `name` is not UTF-8 itself: a name
  // listed in UTF-8 may stand in a GB18030 destination.
  std::string find(const std::string& directory, std::string_view name, struct stat& st,
                   bool& exists, std::string_view scriptPath) {
    std::string written = findWritten(directory, name, st, exists);
    // Only a path that is not UTF-8 was written in GB18030.
    const std::optional<std::string> spelling =
        exists || isUtf8(scriptPath) ? std::nullopt : utf8Spelling(name);
    if (!spelling)
      return written;
    std::string found = findWritten(directory, *spelling, st, exists);
    if (exists && converted_)
      converted_->found(scriptPath);
    return exists || !isUtf8(name) ? found : written;
  }

  // The host directory of a destination's directory part, looked up once a batch.
  const std::string* directoryOf(std::string_view directoryPart) {
    auto it = resolved_.find(std::string(directoryPart));
    if (it == resolved_.end()) {
      std::string directory = hostPath(files_, directoryPart, nullptr, converted_);
      it = resolved_
               .emplace(std::string(directoryPart),
                        isDirectory(files_, directory) ? directory : "\n")
               .first;
    }
    return it->second == "\n" ? nullptr : &it->second;
  }

  void added(const std::string& hostPath) { names_.added(hostPath); }

 private:
  // `name` as it stands, exactly or in another letter case.
  std::string findWritten(const std::string& directory, std::string_view name, struct stat& st,
                          bool& exists) {
    std::string exact = directory.empty() ? std::string(name) : directory + '/' + std::string(name);
    // A directory already read tells a new name without asking the system.
    if (names_.knows(directory) && names_.find(directory, name).empty()) {
      exists = false;
      return exact;
    }
    exists = bool(files_.status(exact, &st, true));
    if (exists)
      return exact;
    const std::string_view other = names_.find(directory, name);
    if (other.empty())
      return exact;
    std::string found =
        directory.empty() ? std::string(other) : directory + '/' + std::string(other);
    exists = bool(files_.status(found, &st, true));
    return found;
  }

  FileSystem& files_;
  DirectoryNames names_;
  std::unordered_map<std::string, std::string> resolved_;  // "\n": no such directory
  ConvertedNames* converted_;
};

// Whether two paths name one directory entry (through another letter case or a symbolic
// link). Two names of shared data are two files: a copy between them gives the
// destination data of its own.
bool sameEntry(const std::string& a, const struct stat& aStat, const std::string& b,
               const struct stat& bStat) {
  if (aStat.st_dev != bStat.st_dev || aStat.st_ino != bStat.st_ino)
    return false;
  if (aStat.st_nlink < 2)
    return true;
  std::unique_ptr<char, decltype(&::free)> aReal(::realpath(a.c_str(), nullptr), ::free);
  std::unique_ptr<char, decltype(&::free)> bReal(::realpath(b.c_str(), nullptr), ::free);
  return !aReal || !bReal || std::strcmp(aReal.get(), bReal.get()) == 0;
}

// The file a copy reads from, opened.
struct CopySource {
  std::string path;
  struct stat status;
  Descriptor in;
};

// The source under its name as listed, in its directory as the batch found it; empty
// when the directory is not found or the copy names no file.
std::string listedSource(const Copy& copy, NameIndex& index) {
  const auto [directory, fileName] = splitLast(copy.source);
  const std::string* hostDirectory = index.directoryOf(directory);
  return hostDirectory && !fileName.empty() ? *hostDirectory + '/' + std::string(fileName)
                                            : std::string();
}

// The source is one file, taken by its name as it stands; the names of a batch share
// their directory, looked up once. The message of its failure, or nothing.
std::string findSource(FileSystem& files, const Copy& copy, NameIndex& index,
                       ConvertedNames* converted, CopySource& source) {
  source.path = listedSource(copy, index);
  if (!source.path.empty())
    source.in = openSource(files, source.path, source.status);
  if (!source.in.isOpen()) {
    source.path = hostPath(files, copy.source, nullptr, converted);
    if (!files.status(source.path, &source.status, true))
      return isDirectory(files, std::string(splitHostPath(source.path).directory)) ? kFileNotFound
                                                                                   : kPathNotFound;
  }
  // A directory would have the command join the files inside it; that is left undone.
  if (!S_ISREG(source.status.st_mode))
    return kFileNotFound;
  return {};
}

// The entry a copy writes, when it exists already.
struct CopyTarget {
  std::string path;
  struct stat status;
  bool exists = true;
};

// The destination's entry, a wildcard name made from the source's; the message of its
// failure, or nothing.
std::string findTarget(FileSystem& files, const Copy& copy, NameIndex& index,
                       std::string_view sourceName, CopyTarget& target) {
  auto [directoryPart, namePart] = splitLast(copy.destination);
  if (namePart == "." || namePart == "..") {
    // Names of directories, found as any path is, so never above a drive's root.
    directoryPart = copy.destination;
    namePart = {};
  }
  const std::string* directory = index.directoryOf(directoryPart);
  if (!directory)
    return kPathNotFound;
  std::string name = namePart.find_first_of("*?") != namePart.npos
                         ? wildcard::destinationName(sourceName, namePart)
                         : storedName(namePart);
  if (name.empty() && !namePart.empty())
    return kBadName;
  // An existing entry of other letter case is written under its own name.
  if (name.empty()) {
    target.path = *directory;
    target.exists = bool(files.status(target.path, &target.status, true));
  } else {
    target.path = index.find(*directory, name, target.status, target.exists, copy.destination);
  }
  if (target.exists && S_ISDIR(target.status.st_mode))
    target.path =
        index.find(target.path, sourceName, target.status, target.exists, copy.destination);
  return {};
}

// Carries out one copy; the message of its failure, or nothing.
std::string copyOne(FileSystem& files, const Copy& copy, NameIndex& index, Durability* durability,
                    ConvertedNames* converted) {
  CopySource source;
  if (std::string error = findSource(files, copy, index, converted, source); !error.empty())
    return error;
  CopyTarget target;
  const std::string_view sourceName = splitHostPath(source.path).name;
  if (std::string error = findTarget(files, copy, index, sourceName, target); !error.empty())
    return error;

  const bool exists = target.exists;
  if (exists && sameEntry(source.path, source.status, target.path, target.status))
    return kOntoItself;
  // A directory in the way, or a file that nobody may write: its read-only attribute.
  if (exists && (S_ISDIR(target.status.st_mode) || (target.status.st_mode & 0222) == 0))
    return kAccessDenied;
  std::string error = writeCopy(files, std::move(source.in), source.path, source.status,
                                target.path, exists, copy.shareSource, durability);
  if (error.empty() && !exists)
    index.added(target.path);
  return error;
}

void report(const std::string& error) {
  if (!error.empty()) {
    // Our count lines are buffered; the message must not overtake them.
    std::fflush(stdout);
    std::fputs((error + '\n').c_str(), stderr);
  }
  std::fputs(error.empty() ? "        1 file(s) copied.\n" : "        0 file(s) copied.\n", stdout);
}

// The message of the failed copy, said for the entry.
void failed(const Copy& copy, const std::string& error, std::string* err) {
  std::fflush(stdout);
  *err = "copy " + shown(copy.source) + " to " + shown(madeDestination(copy)) + " failed: " + error;
}

bool copyInTurn(FileSystem& files, const std::vector<Copy>& copies, NameIndex& index,
                Durability* durability, ConvertedNames* converted, std::string* err) {
  for (const Copy& copy : copies) {
    if (interrupted())
      return false;
    const std::string error = copyOne(files, copy, index, durability, converted);
    report(error);
    if (!error.empty()) {
      failed(copy, error, err);
      return false;
    }
  }
  return true;
}

// Whether no two of the copies can touch one file: many, of files of one directory
// under names made by a wildcard, none the name of another (in either letter case) or
// of a source. Any other batch is copied one file after another.
bool independent(const std::vector<Copy>& copies) {
  constexpr std::size_t kFewest = 16;  // below, threads cost more than they give
  if (copies.size() < kFewest)
    return false;
  std::unordered_set<std::string> sources, targets;
  for (const Copy& copy : copies) {
    if (copy.shareSource)
      return false;
    const auto [sourceDirectory, sourceName] = splitLast(copy.source);
    const auto [directory, pattern] = splitLast(copy.destination);
    if (pattern.find_first_of("*?") == pattern.npos)
      return false;
    sources.insert(asciiLowered(sourceName));
    if (!targets.insert(asciiLowered(wildcard::destinationName(sourceName, pattern))).second)
      return false;
  }
  for (const std::string& target : targets) {
    if (target.empty() || sources.contains(target))
      return false;
  }
  return true;
}

// A copy handed to a worker: found by the run's thread, its bytes copied by the worker
// into a file without a name, put in place by the run's thread in order.
struct CopyAhead {
  const Copy* copy = nullptr;
  CopySource source;
  CopyTarget target;
  std::string error;  // met before it was handed out, or by the worker
  int errorCode = 0;
  // The source is opened by the worker, which leaves it to the run's thread to be found
  // again (`findAgain`) when it cannot be opened as a regular file under its listed name.
  bool openLater = false;
  bool findAgain = false;
  std::optional<AtomicFile> out;
  std::future<void> done;
};

// The worker's part of writeCopy(): everything but putting the file in place.
// `startWriteback`: AtomicFile::finishWriting()'s.
void prepareCopy(FileSystem& files, CopyAhead& ahead, Durability* durability, bool startWriteback) {
  const auto fail = [&](int code) {
    ahead.errorCode = code;
    ahead.error = messageFor(code);
    ahead.out.reset();
  };
  if (ahead.openLater) {
    ahead.source.in = openSource(files, ahead.source.path, ahead.source.status);
    if (!ahead.source.in.isOpen() || !S_ISREG(ahead.source.status.st_mode)) {
      ahead.source.in.reset();
      ahead.findAgain = true;
      return;
    }
  }
  Outcome opened;
  if (!ahead.source.in.isOpen())
    ahead.source.in = openForReading(files, ahead.source.path, FileKind::regular, &opened);
  if (!ahead.source.in.isOpen()) {
    ahead.errorCode = opened.error;
    ahead.error = sourceMessage(opened.error);
    return;
  }
  AtomicFile& out = ahead.out.emplace(files, ahead.target.path, LineEnds::crlf, durability);
  int error = writeBytes(out, ahead.source.in.get(), ahead.source.status, ahead.target.exists);
  if (error == 0 && !out.finishWriting(startWriteback))
    error = out.error();
  if (error != 0)
    return fail(error);
  ahead.source.in.reset();
}

// A copy under a new name of a source listed in a directory found already: the worker
// opens the source, as nothing needs its status before then. False when the copy is to
// be found as copyOne() finds it.
bool findNewCopy(FileSystem& files, CopyAhead& ahead, NameIndex& index) {
  const Copy& copy = *ahead.copy;
  ahead.source.path = listedSource(copy, index);
  if (ahead.source.path.empty())
    return false;
  const std::string_view fileName = splitHostPath(ahead.source.path).name;
  if (!findTarget(files, copy, index, fileName, ahead.target).empty() || ahead.target.exists) {
    ahead.source.path.clear();
    ahead.target = CopyTarget();
    return false;
  }
  ahead.openLater = true;
  return true;
}

// What copyOne() checks before it writes, on the run's thread; the message, or nothing.
std::string findCopy(FileSystem& files, CopyAhead& ahead, NameIndex& index,
                     ConvertedNames* converted) {
  const Copy& copy = *ahead.copy;
  if (std::string error = findSource(files, copy, index, converted, ahead.source); !error.empty())
    return error;
  const std::string_view sourceName = splitHostPath(ahead.source.path).name;
  if (std::string error = findTarget(files, copy, index, sourceName, ahead.target); !error.empty())
    return error;
  const bool exists = ahead.target.exists;
  if (exists &&
      sameEntry(ahead.source.path, ahead.source.status, ahead.target.path, ahead.target.status))
    return kOntoItself;
  if (exists && (S_ISDIR(ahead.target.status.st_mode) || (ahead.target.status.st_mode & 0222) == 0))
    return kAccessDenied;
  return {};
}

// The copy made as copyOne() makes it, its file prepared ahead, if any, dropped: the
// source read again from its start.
void makeInTurn(FileSystem& files, CopyAhead& ahead, Durability* durability) {
  ahead.out.reset();
  ahead.source.in.reset();
  ahead.errorCode = 0;
  ahead.error = writeCopy(files, Descriptor(), ahead.source.path, ahead.source.status,
                          ahead.target.path, ahead.target.exists, false, durability);
}

// Puts the oldest copy in place and reports it; the message of its failure, or nothing.
// A copy that failed for want of room while copies after it hold some is made again
// once they have given it back, so that it fails where a copy in turn would.
std::string putInPlace(FileSystem& files, std::deque<std::unique_ptr<CopyAhead>>& pending,
                       WorkerPool& pool, NameIndex& index, Durability* durability,
                       ConvertedNames* converted) {
  CopyAhead& ahead = *pending.front();
  pool.waitFor(ahead.done);
  if (ahead.findAgain) {
    ahead.source = CopySource();
    ahead.target = CopyTarget();
    ahead.error = findCopy(files, ahead, index, converted);
  }
  if (ahead.error.empty() && !ahead.out) {
    makeInTurn(files, ahead, durability);
  } else if (ahead.error.empty() && !ahead.out->commit()) {
    ahead.errorCode = ahead.out->error();
    ahead.error = messageFor(ahead.errorCode);
  }
  if (!ahead.error.empty() && outOfRoom(ahead.errorCode) && pending.size() > 1) {
    for (std::size_t i = 1; i < pending.size(); ++i) {
      pending[i]->done.wait();
      pending[i]->out.reset();
    }
    makeInTurn(files, ahead, durability);
  }
  if (ahead.error.empty() && !ahead.target.exists)
    index.added(ahead.target.path);
  return ahead.error;
}

bool copyAhead(FileSystem& files, const std::vector<Copy>& copies, NameIndex& index,
               Durability* durability, ConvertedNames* converted, std::size_t workers,
               std::string* err) {
  const bool startWriteback = workers >= kWritebackWorkers;
  // Files made in one directory get in each other's way beyond a few writers.
  constexpr std::size_t kMostWriters = 4;
  workers = std::min(workers, kMostWriters);
  WorkerPool pool(workers - 1);  // the run's thread is one of them
  std::deque<std::unique_ptr<CopyAhead>> pending;
  const std::size_t window = std::min<std::size_t>(4 * workers, 256);
  // Every copy not yet in place is dropped, once its worker is done with it.
  const auto drop = [&] {
    pool.wake();
    for (const std::unique_ptr<CopyAhead>& ahead : pending)
      ahead->done.wait();
    pending.clear();
  };
  const auto putOldest = [&] {
    const Copy& copy = *pending.front()->copy;
    const std::string error = interrupted()
                                  ? std::string()
                                  : putInPlace(files, pending, pool, index, durability, converted);
    if (interrupted()) {
      drop();
      return false;
    }
    report(error);
    pending.pop_front();
    if (!error.empty()) {
      drop();
      failed(copy, error, err);
      return false;
    }
    return true;
  };
  for (const Copy& copy : copies) {
    if (interrupted()) {
      drop();
      return false;
    }
    auto ahead = std::make_unique<CopyAhead>();
    ahead->copy = &copy;
    if (!findNewCopy(files, *ahead, index))
      ahead->error = findCopy(files, *ahead, index, converted);
    // Read here only: from the hand-out on, the worker writes the copy's error.
    const bool found = ahead->error.empty();
    CopyAhead* handed = ahead.get();
    const auto prepare = [&files, handed, durability, startWriteback] {
      prepareCopy(files, *handed, durability, startWriteback);
    };
    ahead->done = found ? pool.add(prepare) : std::async(std::launch::deferred, [] {});
    pending.push_back(std::move(ahead));
    if (pending.size() % workers == 0)
      pool.wake();
    while (!pending.empty() &&
           (pending.size() >= window || !found || isReady(pending.front()->done))) {
      if (!putOldest())
        return false;
    }
  }
  pool.wake();
  while (!pending.empty()) {
    if (!putOldest())
      return false;
  }
  return true;
}

}  // namespace

bool run(FileSystem& files, const Copy& copy, std::string* err, Durability* durability) {
  return run(files, std::vector<Copy>{copy}, err, durability);
}

bool run(FileSystem& files, const std::vector<Copy>& copies, std::string* err,
         Durability* durability, ConvertedNames* converted, std::size_t workers) {
  flushOutput();
  NameIndex index(files, converted);
  const bool done = workers >= 2 && independent(copies)
                        ? copyAhead(files, copies, index, durability, converted, workers, err)
                        : copyInTurn(files, copies, index, durability, converted, err);
  std::fflush(stdout);
  return done;
}

}  // namespace tamblo::cmd
