#include "replace_file.h"

#include <cerrno>
#include <cstdio>
#include <utility>

namespace tamblo {

ReplacementFile::ReplacementFile(FileSystem& files, std::string targetHostPath, LineEnds ends,
                                 Durability* durability)
    : files_(files), target_(std::move(targetHostPath)), durability_(durability), writer_(ends) {}

ReplacementFile::~ReplacementFile() {
  closeTemporary();
  // A named temporary that was never committed; one without a name is gone with its file.
  if (!temporary_.empty())
    std::remove(temporary_.c_str());
}

// The reason is taken where the failure happened: the write of the content, else the
// system call that failed last.
bool ReplacementFile::open(bool knownMissing) {
  return opened(openTemporary(-1, knownMissing));
}

bool ReplacementFile::openSharing(int file) {
  return opened(openTemporary(file, false));
}

bool ReplacementFile::opened(bool done) {
  if (!done)
    error_ = errno ? errno : EIO;
  return done;
}

bool ReplacementFile::commit() {
  errno = 0;
  if (replaceTarget())
    return true;
  error_ = writer_.error() ? writer_.error() : errno ? errno : EIO;
  return false;
}

bool ReplacementFile::closeTemporary() {
  const int fd = fd_;
  if (fd < 0)
    return false;
  fd_ = -1;
  return writer_.isOpen() ? writer_.close() : Descriptor(fd).close();
}

TextWriter& ReplacementFile::writer() {
  if (!writer_.isOpen() && fd_ >= 0)
    writer_.attach(Descriptor(fd_));
  return writer_;
}

}  // namespace tamblo
