/*
 * Answers from the kernel's view of a descriptor, falling back to 80 columns when no width is
 * given.
 */
#include "terminal.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamblo {

bool isTerminal(int fd) {
  return ::isatty(fd) != 0;
}

bool sameTerminal(int a, int b) {
  struct stat first;
  struct stat second;
  // st_rdev identifies the terminal device itself, so descriptors opened separately still compare
  // equal.
  return isTerminal(a) && isTerminal(b) && ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 &&
         first.st_rdev == second.st_rdev;
}

std::size_t terminalColumns(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
    return 80;
  return size.ws_col;
}

}  // namespace tamblo
