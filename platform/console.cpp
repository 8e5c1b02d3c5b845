#include "console.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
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

OutputHold::OutputHold() : file_(std::tmpfile()) {}

OutputHold::~OutputHold() {
  release(false);
  if (file_)
    std::fclose(file_);
}

void OutputHold::hold() {
  if (!file_ || saved_ >= 0)
    return;
  flushAll();
  cleanBefore_ = !std::ferror(stdout) && !std::cout.bad();
  std::rewind(file_);
  saved_ = ::dup(1);
  if (saved_ >= 0 && ::dup2(::fileno(file_), 1) < 0) {
    ::close(saved_);
    saved_ = -1;
  }
}

void OutputHold::release(bool passOn) {
  if (saved_ < 0)
    return;
  flushAll();
  const long held = static_cast<long>(::lseek(::fileno(file_), 0, SEEK_CUR));  // its offset is ours
  ::dup2(saved_, 1);
  ::close(saved_);
  saved_ = -1;
  // What could not be held (a full temporary directory) was never to be shown: no
  // failure of standard output. Lines to be shown that were lost still count as one.
  if (!passOn && cleanBefore_) {
    std::clearerr(stdout);
    std::cout.clear();
  }
  if (!passOn || held <= 0)
    return;
  std::rewind(file_);
  char block[4096];
  for (long left = held; left > 0;) {
    const std::size_t n =
        std::fread(block, 1, std::min(sizeof block, static_cast<std::size_t>(left)), file_);
    if (n == 0)
      break;
    std::fwrite(block, 1, n, stdout);
    left -= static_cast<long>(n);
  }
  std::fflush(stdout);
}

}  // namespace tamblo
