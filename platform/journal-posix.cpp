/*
 * Does the POSIX system calls behind a journal from which a run's file changes can be undone.
 * Journal::open() calls makeRunDirectory(), then createIndex(), whose descriptor also carries the
 * lock that marks the run as going. Records reach the index through IndexWindow or, where no
 * window can be had, through writeIndex(). keepOldFile() saves a file about to be replaced as a
 * second name or a copy, and putBack() needs the same `copied` answer to choose how to restore it.
 * Failures are mostly told through errno, so it is read before cleanup can change it.
 */
#include "journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "atomic_file.h"
#include "journal_host.h"

namespace tamblo {

FileIdentity identityFrom(const struct stat& st) {
  FileIdentity id;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::uint64_t>(st.st_size);
  // Whole nanoseconds in one number: 2 s and 5 ns give 2000000005.
  id.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.mode = static_cast<std::uint32_t>(st.st_mode);
  return id;
}

namespace {

// Every byte of `in` to `out`: a clone where the file system shares data, else the
// kernel's copy, else read and written. Not stopped by a signal, as copyByteRange() is:
// taking a run back after one must finish.
bool copyWhole(int in, int out) {
#ifdef FICLONE
  if (::ioctl(out, FICLONE, in) == 0)
    return true;
#endif
#ifdef __linux__
  // One call may copy less than asked, so it is repeated until it returns 0, the end of `in`.
  for (;;) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
    if (n == 0)
      return true;
    if (n < 0 && errno == EINTR)
      continue;
    // The kernel cannot copy between these two files. With null offsets both file positions have
    // moved by what was copied, so the loop below goes on from there.
    if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
      break;
    if (n < 0)
      return false;
  }
#endif
  char buffer[64 * 1024];
  for (;;) {
    const std::ptrdiff_t n = readSome(in, buffer, sizeof buffer);
    if (n <= 0)
      return n == 0;
    if (!writeAll(out, buffer, static_cast<std::size_t>(n)))
      return false;
  }
}

// The data, permission bits, owner and times of the open file `in` (status `st`) given to
// the open file `out`.
bool copyFile(int in, const struct stat& st, int out) {
  if (!copyWhole(in, out))
    return false;
  // The owner goes before the mode, as a change of owner can clear the set-id bits that fchmod()
  // then gives back. The times go last, since writing the data moves them.
  if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
    [[maybe_unused]] const int given = ::fchown(out, st.st_uid, st.st_gid);  // if we may
  }
  const timespec times[2] = {st.st_atim, st.st_mtim};
  return ::fchmod(out, st.st_mode & 07777) == 0 && ::futimens(out, times) == 0;
}

// What a second name cannot be had for, while a copy can.
bool copyInstead(int error) {
  // Any other error, such as EEXIST for a kept name already taken, makes keepOldFile() fail
  // without trying a copy.
  return error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP ||
         error == EOPNOTSUPP || error == EACCES;
}

bool makeOwnDirectory(const std::string& path) {
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::string journalRoot() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative value is to be left alone, as the convention asks.
  if (state && state[0] == '/')
    return std::string(state) + "/tamblo/runs";
  // HOME counts only when absolute; else the password entry of the effective user is asked. With
  // neither, the result is empty and Journal::begin() refuses to start.
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* user = ::getpwuid(::geteuid());
    home = user ? user->pw_dir : nullptr;
  }
  return home && home[0] == '/' ? std::string(home) + "/.local/state/tamblo/runs" : std::string();
}

bool isAbsolutePath(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

std::string workingDirectory() {
  // Given no buffer, getcwd() allocates one of the right size, which free() must release. On
  // failure the result is empty, and Journal::absolute() then leaves paths as they are.
  const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  return cwd ? std::string(cwd.get()) : std::string();
}

// Failures on the parents are passed over, as the mkdir of `root` itself shows whether the way to
// it is there.
Outcome makeRunDirectory(const std::string& root, const std::string& name, std::string* made) {
  for (std::size_t slash = root.find('/', 1); slash != std::string::npos;
       slash = root.find('/', slash + 1)) {
    (void)makeOwnDirectory(root.substr(0, slash));
  }
  if (!makeOwnDirectory(root))
    return outcomeOf(-1);
  std::string path = root + '/' + name;
  // A taken name gets a suffix: `name`, `name.2`, up to `name.100`, then EEXIST is returned.
  // mkdir() makes the directory or fails, so two runs cannot get the same one.
  for (int attempt = 2; ::mkdir(path.c_str(), 0700) != 0; ++attempt) {
    if (errno != EEXIST || attempt > 100)
      return outcomeOf(-1);
    path = root;
    path += '/';
    path += name;
    path += '.' + std::to_string(attempt);
  }
  *made = std::move(path);
  return {};
}

// Not opened with O_APPEND: on Linux pwrite() would then ignore its offset, and records must land
// at `at`, before the end of a file that IndexWindow::move() has made longer.
Descriptor createIndex(const std::string& path, Outcome* why) {
  // Read too: a window of it is mapped.
  Descriptor index(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!index.isOpen() || ::flock(index.get(), LOCK_EX | LOCK_NB) != 0) {
    *why = outcomeOf(-1);
    return Descriptor();
  }
  return index;
}

bool writeIndex(int fd, std::string_view line, std::uint64_t at) {
  while (!line.empty()) {
    const ssize_t n = ::pwrite(fd, line.data(), line.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      // A write of nothing sets no errno, so one is supplied for Journal::append() to report.
      errno = n == 0 ? ENOSPC : errno;
      return false;
    }
    line.remove_prefix(static_cast<std::size_t>(n));
    at += static_cast<std::uint64_t>(n);
  }
  return true;
}

// Journal::trim() uses this to cut off the room allocated ahead of the last record.
bool sizeIndex(int fd, std::uint64_t size) {
  return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

// `offset` must be a multiple of the page size, as mmap() demands; Journal::append() rounds it
// down. The old window goes first, so after a failure there is none and records are written
// instead.
bool IndexWindow::move(int fd, std::uint64_t offset, std::uint64_t size) {
  close();
#ifdef __linux__
  // Allocated, not a hole: a copy into a hole of a full file system would fault.
  if (::fallocate(fd, 0, static_cast<off_t>(offset), static_cast<off_t>(size)) != 0)
    return false;
  // Mapped through an opening of its own: a mapping holds what it maps open until the
  // memory is torn down, which for a killed process with threads comes after it is gone,
  // and the lock on the index would outlive the run.
  const Descriptor own(::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDWR | O_CLOEXEC));
  if (!own.isOpen())
    return false;
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, own.get(),
                      static_cast<off_t>(offset));
  if (data == MAP_FAILED)
    return false;
  // The mapping stays valid when `own` is closed on return.
  data_ = static_cast<char*>(data);
  offset_ = offset;
  size_ = size;
  return true;
#else
  (void)fd;
  (void)offset;
  (void)size;
  return false;
#endif
}

bool IndexWindow::copy(std::string_view line, std::uint64_t at) {
  // A line must fit whole. In a window of 8192 bytes at 4096, which ends at 12288, a line of 100
  // bytes at 12200 would end at 12300 and is refused.
  if (!data_ || at < offset_ || at + line.size() > offset_ + size_)
    return false;
  std::memcpy(data_ + (at - offset_), line.data(), line.size());
  return true;
}

void IndexWindow::close() {
  if (data_)
    ::munmap(data_, size_);
  // A null `data_` is what makes copy() refuse, and it lets close() be called twice.
  data_ = nullptr;
  size_ = 0;
}

std::uint64_t IndexWindow::pageSize() {
  return static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

bool syncIndex(int fd) {
#ifdef __linux__
  // Leaves out metadata such as the times, but not a size needed to read the data back.
  return ::fdatasync(fd) == 0;
#else
  return ::fsync(fd) == 0;
#endif
}

bool identityOfOpen(int fd, FileIdentity* id) {
  struct stat st;
  if (::fstat(fd, &st) != 0)
    return false;
  *id = identityFrom(st);
  return true;
}

bool identityOf(const std::string& path, FileIdentity* id) {
  struct stat st;
  // A symbolic link is described itself, not what it points to.
  if (::lstat(path.c_str(), &st) != 0)
    return false;
  *id = identityFrom(st);
  return true;
}

// `old` is read through the kept name after a link, and from the open source after a copy, so it
// describes the old file and not the copy's new inode.
Outcome keepOldFile(const std::string& target, const std::string& kept, bool* copied,
                    FileIdentity* old) {
  *copied = false;
  if (::link(target.c_str(), kept.c_str()) == 0)
    return identityOf(kept, old) ? Outcome{} : outcomeOf(-1);
  if (!copyInstead(errno))
    return outcomeOf(-1);
  *copied = true;
  const Descriptor in(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat st;
  if (!in.isOpen() || ::fstat(in.get(), &st) != 0)
    return outcomeOf(-1);
  // O_EXCL keeps an earlier kept file from being overwritten. The mode stays private until
  // copyFile() sets the real one.
  Descriptor out(::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!out.isOpen())
    return outcomeOf(-1);
  // close() is checked too, as some file systems report a failed write only there.
  if (!copyFile(in.get(), st, out.get()) || !out.close()) {
    const Outcome failed = outcomeOf(-1);
    ::unlink(kept.c_str());
    return failed;
  }
  *old = identityFrom(st);
  return {};
}

std::vector<std::string> runDirectories(const std::string& root) {
  std::vector<std::string> names;
  struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  const std::unique_ptr<DIR, DirCloser> d(::opendir(root.c_str()));
  if (!d)
    return names;
  while (const dirent* entry = ::readdir(d.get())) {
    if (entry->d_name[0] == '.')
      continue;
    struct stat st;
    const std::string path = root + '/' + entry->d_name;
    // lstat() leaves out links to directories. The order is whatever readdir() gives; runIds()
    // sorts.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      names.emplace_back(entry->d_name);
  }
  return names;
}

std::string readIndex(const std::string& path) {
  const Descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  std::string content;
  char buffer[64 * 1024];
  // A missing index reads as empty, and a read error ends the content at what was read before it.
  for (std::ptrdiff_t n; in.isOpen() && (n = readSome(in.get(), buffer, sizeof buffer)) > 0;)
    content.append(buffer, static_cast<std::size_t>(n));
  return content;
}

// Returns the child's pid, or -1 when fork() failed and `work` was done here before returning. A
// child shares the locks of descriptors open at the fork; Journal::begin() starts pruning before
// it opens its index, so the child does not hold that one.
long besideThisProcess(const std::function<void()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The run's handlers are the run's: stopped, this process just ends.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
      ::signal(signal, SIG_DFL);
    work();
    ::_exit(0);
  }
  if (pid < 0)
    work();
  return pid;
}

void waitFor(long pid) {
  int status = 0;
  // Only an interrupted wait is repeated; any other error, such as no such child, ends it.
  while (::waitpid(static_cast<pid_t>(pid), &status, 0) < 0 && errno == EINTR) {
  }
}

bool RunLock::take(const std::string& directory) {
  index_.reset(::open(inDirectory(directory, kIndexName).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  busy_ = false;
  if (index_.isOpen() && ::flock(index_.get(), LOCK_EX | LOCK_NB) == 0)
    return true;
  // Busy means that another opening holds the lock. A missing index is not busy, so dropOldRuns()
  // then asks whether the run's process is gone. errno is read before reset() closes the file.
  busy_ = index_.isOpen() && errno == EWOULDBLOCK;
  index_.reset();
  return false;
}

// A linked file is put back by a rename, which uses up the kept name; a copied one is written anew
// and its kept copy stays. If `target` is still the very file that `kept` names, rename() succeeds
// and leaves both names.
Outcome putBack(const std::string& kept, const std::string& target, bool copied,
                const std::string& aside) {
  if (!copied) {
    // Without the second name the rename frees the data, which is all it would cost.
    if (!aside.empty())
      (void)::link(target.c_str(), aside.c_str());
    return outcomeOf(::rename(kept.c_str(), target.c_str()));
  }
  const Descriptor in(::open(kept.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (!in.isOpen() || ::fstat(in.get(), &st) != 0)
    return outcomeOf(-1);
  HostFiles host;
  AtomicFile out(host, target);
  if (!out.open())
    return {out.error()};
  if (!copyFile(in.get(), st, out.descriptor()))
    return outcomeOf(-1);
  return out.commit() ? Outcome{} : Outcome{out.error()};
}

Outcome removeCreated(const std::string& path, const std::string& aside) {
  // A rename keeps the data under `aside`. A file already gone counts as removed; any other
  // failure falls through to unlink().
  if (!aside.empty() && (::rename(path.c_str(), aside.c_str()) == 0 || errno == ENOENT))
    return {};
  return outcomeOf(::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : -1);
}

std::string asideDirectory(const std::string& runDirectory, std::size_t position) {
  // Sixty-four positions share a directory: 0 to 63 go in aside-0, and 130 in aside-2. An empty
  // result is what putBack() and removeCreated() take as nothing to set aside.
  std::string path = inDirectory(runDirectory, "aside-" + std::to_string(position / 64));
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    path.clear();
  return path;
}

Outcome removeEmptyDirectory(const std::string& path) {
  // rmdir() refuses a directory that still holds something, and that is reported as a failure; one
  // already gone is not.
  return outcomeOf(::rmdir(path.c_str()) == 0 || errno == ENOENT ? 0 : -1);
}

}  // namespace tamblo
