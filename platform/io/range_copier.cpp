/*
 * Runs one worker that copies up to the latest `wanted_` while the caller raises it through
 * extend(). The mutex guards the progress shared by both, and one condition variable signals in
 * both directions. finish() waits for the worker, joins it and copies in the calling thread
 * whatever is left, which is everything where no thread was started.
 */
#include "range_copier.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "descriptor.h"
#include "interruption.h"

namespace tamblo {

RangeCopier::~RangeCopier() {
  abandon();
}

void RangeCopier::extend(std::int64_t size) {
  {
    std::lock_guard lock(mutex_);
    if (size <= wanted_ || stopping_)
      return;
    wanted_ = size;
  }
  if (!thread_.joinable() && !threadless_) {
    try {
      // Signals must reach the thread that scans, which stops on them.
      SignalsHeldBack held;
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      // No thread: finish() copies it all.
      threadless_ = true;
    }
    return;
  }
  changed_.notify_all();
}

int RangeCopier::finish(std::int64_t size) {
  if (thread_.joinable()) {
    std::unique_lock lock(mutex_);
    wanted_ = std::max(wanted_, size);
    changed_.notify_all();
    changed_.wait(lock, [&] { return copied_ >= size || failure_ != 0; });
  }
  // The join inside makes it correct to read `failure_` and `copied_` below without the lock.
  abandon();
  if (failure_ != 0)
    return failure_;
  if (copied_ < size) {
    begun_ = true;
    if (!copyByteRange(in_, copied_, size - copied_, out_))
      return interrupted() ? EINTR : (errno != 0 ? errno : EIO);
    copied_ = size;
  }
  return 0;
}

void RangeCopier::abandon() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable())
    thread_.join();
}

void RangeCopier::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return copied_ < wanted_ || stopping_; });
    if (stopping_ || copied_ >= wanted_)
      return;
    const std::int64_t from = copied_;
    // `wanted_` may grow during the copy: if 100 becomes 300 meanwhile, this round ends at 100 and
    // the next copies 100 to 300.
    const std::int64_t to = wanted_;
    // Set before copying, since a copy that fails may already have written something.
    begun_ = true;
    lock.unlock();
    const bool copied = copyByteRange(in_, from, to - from, out_);
    const int error = copied ? 0 : (interrupted() ? EINTR : (errno != 0 ? errno : EIO));
    lock.lock();
    if (error != 0) {
      failure_ = error;
      changed_.notify_all();
      return;
    }
    copied_ = to;
    changed_.notify_all();
  }
}

}  // namespace tamblo
