/*
 * Hands one block at a time to a thread: write() sets busy_ under the mutex, run() writes outside
 * it and clears busy_, and changed_ wakes both sides.
 */
#include "block_writer.h"

#include <cerrno>

#include "descriptor.h"
#include "interruption.h"

namespace tamblo {

BlockWriter::BlockWriter(int fd) : fd_(fd) {
  // Signals must reach the thread that fills the blocks, which stops on them.
  SignalsHeldBack held;
  thread_ = std::thread([this] { run(); });
}

BlockWriter::~BlockWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

int BlockWriter::write(std::span<const std::string_view> pieces) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  // This failure is an earlier block's; the new block's own shows at the next write() or wait().
  const int failure = failure_;
  // Nothing more is written once a write has failed.
  if (failure == 0) {
    pieces_ = pieces;
    busy_ = true;
  }
  lock.unlock();
  changed_.notify_all();
  return failure;
}

int BlockWriter::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  return failure_;
}

void BlockWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    // Checked before stopping_ counts, so a block handed over just before destruction is still
    // written.
    if (!busy_)
      return;
    const std::span<const std::string_view> pieces = pieces_;
    lock.unlock();
    const bool written = writeAllPieces(fd_, pieces);
    // Taken before lock(), which could change errno.
    const int error = written ? 0 : errno;
    lock.lock();
    if (!failure_)
      failure_ = error;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace tamblo
