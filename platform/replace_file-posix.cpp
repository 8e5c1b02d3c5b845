#include "replace_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace tamblo {

namespace {

mode_t currentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string targetHostPath) : target_(std::move(targetHostPath)) {
  // Replace what a symbolic link points at, not the link.
  struct stat st;
  if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(target_.c_str(), nullptr)) {
      target_ = real;
      ::free(real);
    }
  }
}

ReplacementFile::~ReplacementFile() {
  writer_.close();
  if (!temporary_.empty())
    ::unlink(temporary_.c_str());
}

bool ReplacementFile::open() {
  if (target_.empty() || target_.back() == '/')
    return false;
  struct stat existing;
  if (::stat(target_.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
    return false;
  std::size_t slash = target_.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::string pattern = dir + "." + name + ".tamblo-XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0)
    return false;
  temporary_ = pattern;

  struct stat st;
  mode_t mode = ::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777)
                                                                         : (0666 & ~currentUmask());
  ::fchmod(fd, mode);

  FilePtr file(::fdopen(fd, "wb"));
  if (!file) {
    ::close(fd);
    return false;
  }
  writer_.attach(std::move(file));
  return true;
}

bool ReplacementFile::commit() {
  if (temporary_.empty())
    return false;
  if (!writer_.close())
    return false;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0)
    return false;
  temporary_.clear();
  return true;
}

}  // namespace tamblo
