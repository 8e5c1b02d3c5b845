#include "interruption.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "child_process.h"

namespace tamblo {
namespace {

using test::inChild;

// 1 when a wait on a pipe `written` to, or not, ends readable; 0 when it ends stopped.
int waitOnPipe(bool written, const std::function<void()>& beforeWait) {
  catchInterruptions();
  int ends[2];
  if (::pipe(ends) != 0)
    return 2;
  if (written && ::write(ends[1], "x", 1) != 1)
    return 2;
  beforeWait();
  return waitUntilReadable(ends[0]) ? 1 : 0;
}

TEST(WaitUntilReadable, EndsWhenThereIsInputOrTheRunIsAskedToStop) {
  EXPECT_EQ(inChild([] { return waitOnPipe(true, [] {}); }), 1);
  // Asked before the wait began: it does not begin.
  EXPECT_EQ(inChild([] { return waitOnPipe(false, [] { ::raise(SIGINT); }); }), 0);
  EXPECT_EQ(inChild([] { return waitOnPipe(true, [] { ::raise(SIGTERM); }); }), 0);
  // Asked while it waits, by another process.
  EXPECT_EQ(inChild([] {
              return waitOnPipe(false, [] {
                const pid_t waiter = ::getpid();
                if (::fork() == 0) {
                  ::usleep(50 * 1000);
                  ::kill(waiter, SIGHUP);
                  ::_exit(0);
                }
              });
            }),
            0);
}

}  // namespace
}  // namespace tamblo
