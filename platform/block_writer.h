// Writes blocks to a file on a thread of its own, one block at a time, so that whoever
// fills the blocks goes on with the next one meanwhile.
#pragma once

#include <condition_variable>
#include <cstddef>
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

  // Starts writing [data, data + size) once the block in progress is written; `data`
  // must stay as it is until the next call or wait(). Returns what wait() would have.
  int write(const char* data, std::size_t size);
  // The same for the bytes of `pieces`, one after the other; the pieces and their bytes
  // must stay as they are until the next call or wait().
  int write(std::span<const std::string_view> pieces);
  // Waits until the block in progress is written; then 0, or the system's error code of
  // the first write that failed.
  int wait();

 private:
  void run();
  int start(std::string_view one, std::span<const std::string_view> pieces);

  int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string_view one_;                      // a block in one piece
  std::span<const std::string_view> pieces_;  // or in pieces
  bool busy_ = false;
  bool stopping_ = false;
  int failure_ = 0;
  std::thread thread_;  // started once everything above is set
};

}  // namespace tamblo
