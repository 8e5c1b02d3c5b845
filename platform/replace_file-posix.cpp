#include "replace_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace tamblo {

namespace {

// A name for the temporary that no other run picks at the same moment.
std::string temporaryName(const std::string& target) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::string suffix = ".tamblo-";
  for (int i = 0; i < 8; ++i)
    suffix += kDigits[random() % 36];
  std::size_t slash = target.rfind('/');
  std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, nameAt) + "." + target.substr(nameAt) + suffix;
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
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode))
    return false;

  // Created with 0666 less the umask, as any new file; an existing target's bits win.
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary_ = temporaryName(target_);
    fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST)
      break;
  }
  if (fd < 0) {
    temporary_.clear();
    return false;
  }
  if (exists && S_ISREG(existing.st_mode))
    ::fchmod(fd, existing.st_mode & 07777);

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
