// A few threads that carry out what they are handed, in the order it was handed, one
// task each at a time. The run's own thread hands work out and waits for what it needs;
// signals are held back from the workers, so that they reach the run's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tamblo {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t workers);
  // Lets every task handed out end, then the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  std::size_t size() const { return threads_.size(); }
  // Queues `task` for the next free worker; the future is ready once it has run. Workers
  // that wait are woken by wake(), so that each takes a few tasks at a time.
  std::future<void> add(std::function<void()> task);
  void wake();
  // Runs the first task queued on the calling thread, if any; false when none was.
  bool runOneHere();
  // Waits until `done` is ready, running what is queued meanwhile on the calling thread
  // rather than sleeping; the workers are woken first.
  void waitFor(const std::future<void>& done);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> tasks_;
  bool closing_ = false;
  std::size_t idle_ = 0;  // workers waiting to be woken
  std::vector<std::thread> threads_;
};

// Whether the task behind `done` has run.
inline bool isReady(const std::future<void>& done) {
  return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// From this many workers there are cores to spare for starting the writeback of each
// file they prepare early (AtomicFile::finishWriting()); with fewer, the run itself is
// better served by them.
inline constexpr std::size_t kWritebackWorkers = 4;

// How many cores this process may run on (its affinity), at least one.
std::size_t usableCores();

}  // namespace tamblo
