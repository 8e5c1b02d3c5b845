#include "console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace tamblo {

void flushOutput() {
  std::cout.flush();
  std::fflush(stdout);
}

bool outputWritten(std::string* err) {
  std::cout.flush();
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && !std::ferror(stdout) && !std::cout.bad())
    return true;
  // A failure seen earlier left no reason behind.
  *err = !flushed && errno ? std::strerror(errno) : "an earlier write failed";
  return false;
}

}  // namespace tamblo
