/*
 * Tasks pass through one queue guarded by mutex_: add() appends them, and workers or a waiting
 * caller take them from the front and run them with the lock released. add() wakes nobody, so
 * sleeping workers need wake() or waitFor() after it. On destruction the workers drain the queue
 * before they end.
 */
#include "worker_pool.h"

#include "interruption.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace tamblo {

WorkerPool::WorkerPool(std::size_t workers) {
  // Must come before the threads start: on POSIX a new thread inherits its creator's signal mask.
  const SignalsHeldBack held;
  threads_.reserve(workers);
  for (std::size_t i = 0; i < workers; ++i) {
    try {
      threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // fewer workers, then; none: the caller works alone
    }
  }
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, so that no worker can miss the notification between testing closing_ and
    // going to sleep.
    closing_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_)
    thread.join();
}

std::future<void> WorkerPool::add(std::function<void()> task) {
  std::packaged_task<void()> packaged(std::move(task));
  std::future<void> done = packaged.get_future();
  if (threads_.empty()) {
    // Without workers the task runs before add() returns; an exception it throws is kept in the
    // future.
    packaged();
    return done;
  }
  {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(packaged));
  }
  return done;
}

void WorkerPool::wake() {
  // One is woken here; each that finds more queued wakes the next, so that the thread
  // handing work out does not pay for waking them all.
  bool anyIdle = false;
  {
    const std::lock_guard lock(mutex_);
    anyIdle = idle_ > 0 && !tasks_.empty();
  }
  if (anyIdle)
    wake_.notify_one();
}

bool WorkerPool::runOneHere() {
  std::packaged_task<void()> task;
  {
    const std::lock_guard lock(mutex_);
    if (tasks_.empty())
      return false;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  task();
  return true;
}

void WorkerPool::waitFor(const std::future<void>& done) {
  if (isReady(done))
    return;
  wake();
  while (!isReady(done) && runOneHere()) {
  }
  // Either `done` is ready or the queue was found empty, its task already taken by another thread.
  done.wait();
}

void WorkerPool::work() {
  for (;;) {
    std::packaged_task<void()> task;
    bool wakeNext = false;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return closing_ || !tasks_.empty(); });
      --idle_;
      // Empty here implies closing_.
      if (tasks_.empty())
        return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
      wakeNext = idle_ > 0 && !tasks_.empty();
    }
    if (wakeNext)
      wake_.notify_one();
    task();
  }
}

std::size_t usableCores() {
#ifdef _WIN32
  DWORD_PTR process = 0, system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    std::size_t count = 0;
    // Each step clears the lowest set bit: 1011, 1010, 1000, 0 counts three cores.
    for (; process != 0; process &= process - 1)
      ++count;
    return count;
  }
#else
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
  const unsigned known = std::thread::hardware_concurrency();
  return known > 0 ? known : 1;
}

}  // namespace tamblo
