#include "console.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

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

namespace {

#ifdef _WIN32
constexpr const char* kNowhere = "NUL";
#else
constexpr const char* kNowhere = "/dev/null";
#endif

void flushAll() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace

QuietOutput::QuietOutput() {
  flushAll();
  const int nowhere = ::open(kNowhere, O_WRONLY);
  if (nowhere < 0)
    return;
  for (int fd : {1, 2}) {
    saved_[fd - 1] = ::dup(fd);
    if (saved_[fd - 1] >= 0)
      ::dup2(nowhere, fd);
  }
  ::close(nowhere);
}

QuietOutput::~QuietOutput() {
  flushAll();
  for (int fd : {1, 2}) {
    if (saved_[fd - 1] >= 0) {
      ::dup2(saved_[fd - 1], fd);
      ::close(saved_[fd - 1]);
    }
  }
}

}  // namespace tamblo
