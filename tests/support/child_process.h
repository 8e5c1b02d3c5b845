// A test's body run in a child process of its own, for what cannot be undone in the test's
// own process: the stop flag a signal sets cannot be cleared. POSIX only.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tamblo::test {

// What `body` returns, run in a child of its own; -1 when the child did not end normally.
inline int inChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tamblo::test
