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

ReplacementFile::ReplacementFile(std::string targetHostPath) : target_(std::move(targetHostPath)) {}

ReplacementFile::~ReplacementFile() {
  if (writer_.isOpen())
    writer_.close();
  else if (fd_ >= 0)
    ::close(fd_);
  if (!temporary_.empty())
    ::unlink(temporary_.c_str());
}

bool ReplacementFile::open() {
  if (target_.empty() || target_.back() == '/')
    return false;
  // A new file is written in place: nothing old can be lost, and a failure removes it.
  // Created with 0666 less the umask, as any new file.
  fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ >= 0) {
    temporary_ = target_;
    return true;
  }
  if (errno != EEXIST)
    return false;

  struct stat existing;
  bool exists = ::lstat(target_.c_str(), &existing) == 0;
  if (exists && S_ISLNK(existing.st_mode)) {
    // Replace what a symbolic link points at, not the link.
    if (char* real = ::realpath(target_.c_str(), nullptr)) {
      target_ = real;
      ::free(real);
    }
    exists = ::stat(target_.c_str(), &existing) == 0;
  }
  if (exists && S_ISDIR(existing.st_mode))
    return false;

  // An existing target's permission bits (and owner) carry over to its new content.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = temporaryName(target_);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST)
      break;
  }
  if (fd_ < 0) {
    temporary_.clear();
    return false;
  }
  if (exists && S_ISREG(existing.st_mode)) {
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
      // Only a privileged process can give a file away; otherwise the new file is ours.
      [[maybe_unused]] int given = ::fchown(fd_, existing.st_uid, existing.st_gid);
    }
    ::fchmod(fd_, existing.st_mode & 07777);
  }
  return true;
}

TextWriter& ReplacementFile::writer() {
  if (!writer_.isOpen() && fd_ >= 0)
    writer_.attach(Descriptor(fd_));
  return writer_;
}

bool ReplacementFile::commit() {
  if (temporary_.empty() || fd_ < 0)
    return false;
  bool closed = writer_.isOpen() ? writer_.close() : ::close(fd_) == 0;
  fd_ = -1;
  if (!closed || (temporary_ != target_ && ::rename(temporary_.c_str(), target_.c_str()) != 0))
    return false;
  temporary_.clear();
  return true;
}

}  // namespace tamblo
