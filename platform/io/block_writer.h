// Writes blocks to a file on a thread of its own, one block at a time, so that whoever
// fills the blocks goes on with the next one meanwhile.
#pragma once

#include <condition_variable>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>

namespace tamblo {

class BlockWriter {
 public:
  // Throws std::system_error when no thread can be started.
  explicit BlockWriter(int fd);
  ~BlockWriter();  // finishes the block in progress
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Starts writing the bytes of `pieces`, one after the other, once the block in progress
  // is written; the pieces and their bytes must stay as they are until the next call or
  // wait(). Returns what wait() would have.
  int write(std::span<const std::string_view> pieces);
  // Waits until the block in progress is written; then 0, or the system's error code of
  // the first write that failed.
  int wait();

 private:
  void run();

  int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::span<const std::string_view> pieces_;
  bool busy_ = false;
  bool stopping_ = false;
  int failure_ = 0;
  std::thread thread_;  // started once everything above is set
};

}  // namespace tamblo
