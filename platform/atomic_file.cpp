#include "atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <utility>

namespace tamblo {

AtomicFile::AtomicFile(FileSystem& files, std::string targetHostPath, LineEnds ends,
                       Durability* durability)
    : files_(files), target_(std::move(targetHostPath)), durability_(durability), writer_(ends) {}

AtomicFile::~AtomicFile() {
  closeTemporary();
  // A named temporary that was never committed; one without a name is gone with its file.
  if (!temporary_.empty())
    std::remove(temporary_.c_str());
}

// The reason is taken where the failure happened: the write of the content, else the
// system call that failed last.
bool AtomicFile::open(bool knownMissing) {
  return opened(openTemporary(-1, knownMissing));
}

bool AtomicFile::openSharing(int file) {
  return opened(openTemporary(file, false));
}

bool AtomicFile::opened(Outcome outcome) {
  error_ = outcome.error;
  return bool(outcome);
}

// The reason is the write of the content's, else the step's that failed.
bool AtomicFile::commit() {
  const Outcome replaced = replaceTarget();
  if (replaced)
    return true;
  error_ = writer_.error() ? writer_.error() : replaced.error;
  return false;
}

bool AtomicFile::closeTemporary() {
  return writer_.isOpen() && writer_.close();
}

TextWriter& AtomicFile::writer() {
  return writer_;
}

}  // namespace tamblo
