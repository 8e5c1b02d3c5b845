#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_system.h"
#include "interruption.h"
#include "scratch_lock.h"

namespace tamblo {

namespace {

// The lock file as a regular file of its own: a link or anything else planted in its
// place is removed, never followed or waited on.
Descriptor openLockFile(const std::string& path, Outcome& why) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    Descriptor file(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    struct stat st;
    if (file.isOpen() && ::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode))
      return file;
    why = outcomeOf(-1);
    if (!file.isOpen() && why.error != ELOOP && why.error != ENXIO)
      return Descriptor();
    file.reset();
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      why = outcomeOf(-1);
      return Descriptor();
    }
  }
  why = {EEXIST};
  return Descriptor();
}

}  // namespace

bool ScratchLock::take(const std::string& lockFile, void (*waiting)(), std::string* err) {
  if (held_)
    return true;
  Outcome why;
  file_ = openLockFile(lockFile, why);
  if (!file_.isOpen()) {
    *err = "open " + lockFile + " failed: " + std::strerror(why.error);
    return false;
  }
  if (::flock(file_.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      *err = "lock " + lockFile + " failed: " + std::strerror(errno);
      return false;
    }
    waiting();
    // The handlers do not restart calls: a signal ends the wait at once.
    while (::flock(file_.get(), LOCK_EX) != 0) {
      if (errno != EINTR || interrupted()) {
        *err = interrupted() ? "stopped" : "lock " + lockFile + " failed: " + std::strerror(errno);
        file_.reset();
        return false;
      }
    }
  }
  held_ = true;
  return true;
}

}  // namespace tamblo
