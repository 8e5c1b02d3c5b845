#include "atomic_file.h"

#ifdef __linux__
#include <fcntl.h>
#endif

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

bool AtomicFile::finishWriting(bool startWriteback) {
  if (!writer_.flushAndFree()) {
    error_ = writer_.error();
    return false;
  }
  // With --fsync the data is written out here, on the thread that made it.
  if (durability_) {
    if (!durability_->syncAhead(writer_.descriptor())) {
      error_ = errno;
      return false;
    }
    dataSynced_ = true;
  }
  // Learnt here, on the thread that made it, rather than by the one that puts it in place.
  learnt_ = durability_ && Durability::learnAhead(writer_.descriptor(), &identity_);
#ifdef __linux__
  if (startWriteback)
    ::sync_file_range(writer_.descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)startWriteback;
#endif
  return true;
}

bool AtomicFile::replacedIdentity(std::uint64_t& device, std::uint64_t& inode) const {
  device = existingDevice_;
  inode = existingInode_;
  return exists_ && inode != 0;
}

bool AtomicFile::opened(Outcome outcome) {
  error_ = outcome.error;
  return bool(outcome);
}

// The reason is the write of the content's, else the step's that failed.
bool AtomicFile::commit() {
  const bool created = !exists_;
  const Outcome replaced = replaceTarget();
  if (replaced && durability_)
    durability_->placed(created);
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
