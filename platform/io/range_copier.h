// Copies the start of one file to the end of another on a thread of its own while the
// caller is still finding out how long that start is, so that reading ahead and copying
// share the two cores.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "descriptor.h"

namespace tamblo {

class RangeCopier {
 public:
  // The bytes of `in` from offset 0 go to `out` at its file position.
  RangeCopier(int in, int out) : in_(in), out_(out) {}
  ~RangeCopier();  // abandon()
  RangeCopier(const RangeCopier&) = delete;
  RangeCopier& operator=(const RangeCopier&) = delete;

  // The first `size` bytes are to be copied; they may be copied at once, in the
  // background. The first call starts the thread.
  void extend(std::int64_t size);
  // Copies the first `size` bytes and waits for them: 0, or the system's error code of the
  // copy that failed (EINTR when the run was asked to stop). `size` is at least what
  // extend() was told: bytes already copied stay.
  int finish(std::int64_t size);
  // Stops copying and waits for the copy in progress. What was copied stays written.
  void abandon();
  // Whether any byte may have been written; call after abandon() or finish().
  bool begun() const { return begun_; }

 private:
  void run();

  int in_, out_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::int64_t wanted_ = 0;
  std::int64_t copied_ = 0;
  int failure_ = 0;
  bool stopping_ = false;
  // The system gave no thread, or the caller's reads of `in` cannot share it with one.
  bool threadless_ = !kReadAtFromThreads;
  bool begun_ = false;
  std::thread thread_;
};

}  // namespace tamblo
