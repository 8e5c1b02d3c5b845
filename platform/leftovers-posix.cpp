#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "leftovers.h"

namespace tamblo {

bool processIsGone(long pid) {
  // A process of another user answers EPERM: it is there.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

long thisProcess() {
  return static_cast<long>(::getpid());
}

}  // namespace tamblo
