#include "atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "descriptor.h"
#include "host_path.h"
#include "leftovers.h"

namespace tamblo {

namespace {

// A name beside `target` that no other run picks at the same moment.
std::string temporaryName(const std::string& target) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // From the kernel: std::random_device may spin on the processor's seed instruction,
  // which some virtual machines make cost tens of microseconds a name.
  unsigned char bytes[8];
  if (::getentropy(bytes, sizeof bytes) != 0) {
    std::random_device random;
    for (unsigned char& byte : bytes)
      byte = static_cast<unsigned char>(random());
  }
  // The run's process id tells a later run whether the copy's run is gone (leftovers.h).
  std::string suffix = nameOfThisRun(kHiddenCopyMarker);
  for (const unsigned char byte : bytes)
    suffix += kDigits[byte % 36];
  const std::string_view name = splitHostPath(target).name;
  return target.substr(0, target.size() - name.size()) + "." + std::string(name) + suffix;
}

std::string directoryOf(const std::string& path) {
  const std::string_view directory = splitHostPath(path).directory;
  return directory.empty() ? "." : std::string(directory);
}

// Gives the file without a name behind `fd` the name `path`; EEXIST when it is taken.
Outcome linkAnonymous(int fd, const std::string& path) {
#ifdef __linux__
  // Directly where the system lets anybody (Linux 6.10 on) or we hold the privilege: no
  // walk through /proc. Older systems refuse it with ENOENT; /proc then serves anybody.
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
    return {};
  if (errno != ENOENT)
    return outcomeOf(-1);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return outcomeOf(::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW));
#else
  (void)fd;
  (void)path;
  return {ENOTSUP};
#endif
}

}  // namespace

bool ownData(FileSystem& files, const std::string& hostPath, Durability* durability) {
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink < 2)
    return true;
  const Descriptor in(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
  AtomicFile out(files, hostPath, LineEnds::crlf, durability);
  if (!in.isOpen() || !out.open() || !copyByteRange(in.get(), 0, st.st_size, out.descriptor()))
    return false;
  const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  ::futimens(out.descriptor(), times);
  return out.commit();
}

Outcome AtomicFile::openTemporary(int content, bool knownMissing) {
  if (target_.empty() || target_.back() == '/')
    return {EISDIR};
  struct stat existing;
  // A dry run writes in its staging area, after the checks a real run would meet.
  if (const Outcome placed = files_.placeToWrite(target_, true); !placed)
    return placed;
  // A staged target is not in the caller's names, which are the real directory's.
  exists_ = (!knownMissing || !files_.writesInPlace()) && ::lstat(target_.c_str(), &existing) == 0;
  if (exists_ && S_ISLNK(existing.st_mode)) {
    // Replace what a symbolic link points at, not the link.
    if (char* real = ::realpath(target_.c_str(), nullptr)) {
      target_ = real;
      ::free(real);
    }
    exists_ = ::stat(target_.c_str(), &existing) == 0;
  }
  if (exists_ && S_ISDIR(existing.st_mode))
    return {EISDIR};
  if (exists_) {
    existingDevice_ = existing.st_dev;
    existingInode_ = existing.st_ino;
  }
  // A device, a FIFO or a socket is never swapped for a regular file.
  if (exists_ && !S_ISREG(existing.st_mode))
    return {kNotRegularFile};
  // Read-only is no write bit at all, as the copy has it; even root leaves such a file.
  if (exists_ && S_ISREG(existing.st_mode) && (existing.st_mode & 0222) == 0)
    return {EACCES};

  int fd = -1;
  if (content >= 0) {
    // A descriptor of our own: commit() closes it, and the caller's stays open.
    fd = ::fcntl(content, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
      return outcomeOf(-1);
  } else {
#ifdef O_TMPFILE
    fd = ::open(directoryOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // File systems without files that have no name refuse in one of these ways.
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      return outcomeOf(-1);
#endif
    Outcome named;
    if (fd < 0 && (fd = openNamed(named)) < 0)
      return named;
  }
  // The writer owns the temporary from here on; byte copies go to its descriptor.
  writer_.attach(Descriptor(fd));
  if (exists_ && S_ISREG(existing.st_mode)) {
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
      // Only a privileged process can give a file away; otherwise the new file is ours.
      [[maybe_unused]] int given = ::fchown(fd, existing.st_uid, existing.st_gid);
    }
    ::fchmod(fd, existing.st_mode & 07777);
  }
  return {};
}

bool AtomicFile::openAhead() {
  const Outcome outcome = openTemporary(-1, false);
#ifdef O_TMPFILE
  // Only a missing directory is gone round, and only for a file without a name, which
  // can take any name on its file system.
  if (outcome.error == ENOENT && !exists_ && files_.writesInPlace()) {
    std::string directory = directoryOf(target_);
    while (directory != ".") {
      directory = directoryOf(directory);
      const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (fd >= 0) {
        writer_.attach(Descriptor(fd));
        ahead_ = true;
        return opened({});
      }
      if (errno != ENOENT || directory == "/")
        break;
    }
  }
#endif
  return opened(outcome);
}

int AtomicFile::openNamed(Outcome& why) {
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary_ = temporaryName(target_);
    // Held before it exists, so that a second signal finds it whenever it comes.
    held_ = HeldTemporary(temporary_);
    fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    why = outcomeOf(fd < 0 ? -1 : 0);
    if (fd < 0 && why.error != EEXIST)
      break;
  }
  if (fd < 0) {
    temporary_.clear();
    held_ = HeldTemporary();
  }
  return fd;
}

// A new target appears complete under its name, or not at all; an existing one is
// replaced by a rename, which needs a name to rename.
Outcome AtomicFile::replaceTarget() {
  const int fd = writer_.descriptor();
  if (fd < 0)
    return {EBADF};
  if (!writer_.flush())
    return {writer_.error()};
  // Where the file will be once in place, and with --fsync its data on disk before that;
  // the file's identity learnt there serves the journal too.
  FileIdentity identity;
  const FileIdentity* known = nullptr;
  if (durability_) {
    const std::string_view directory = splitHostPath(target_).directory;
    if (const Outcome placed = durability_->placing(fd, directory, &identity, dataSynced_,
                                                    learnt_ ? &identity_ : nullptr);
        !placed)
      return placed;
    known = &identity;
  }
  if (const Outcome noted = files_.placing(target_, fd, exists_, known); !noted)
    return noted;
  if (temporary_.empty()) {
    // A staged target is nobody else's, and a rename over it would have the file system
    // write the new file out first: it makes way instead.
    if (exists_ && !files_.writesInPlace() && ::unlink(target_.c_str()) == 0)
      exists_ = false;
    Outcome linked = exists_ ? Outcome{EEXIST} : linkAnonymous(fd, target_);
    // A file that appeared meanwhile is replaced below, and so kept first.
    if (!exists_ && linked.error == EEXIST && files_.writesInPlace()) {
      if (const Outcome noted = files_.placing(target_, fd, true, known); !noted)
        return noted;
    }
    if (linked) {
      if (closeTemporary())
        return {};
      const Outcome closed{writer_.error() ? writer_.error() : EIO};
      ::unlink(target_.c_str());
      return closed;
    }
    for (int attempt = 0; attempt < 100 && linked.error == EEXIST && temporary_.empty();
         ++attempt) {
      std::string name = temporaryName(target_);
      held_ = HeldTemporary(name);
      linked = linkAnonymous(fd, name);
      if (linked)
        temporary_ = std::move(name);
    }
    if (temporary_.empty()) {
      held_ = HeldTemporary();
      return linked;
    }
  }
  if (!closeTemporary())
    return {writer_.error() ? writer_.error() : EIO};
  if (const Outcome renamed = outcomeOf(::rename(temporary_.c_str(), target_.c_str())); !renamed)
    return renamed;
  temporary_.clear();
  held_ = HeldTemporary();
  return {};
}

}  // namespace tamblo
