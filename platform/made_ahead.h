// Items of a batch made on a thread of its own, a few ahead of the caller, who takes them
// in order: the caller's side effects (what it prints, what it makes visible) keep the
// batch's order while the work before them overlaps.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "interruption.h"

namespace tamblo {

template <typename T>
class MadeAhead {
 public:
  // `make(i, *this)` makes item i. Throws std::system_error when no thread can be started.
  MadeAhead(std::size_t count, std::size_t depth, std::function<T(std::size_t, MadeAhead&)> make)
      : count_(count), depth_(depth < 1 ? 1 : depth), make_(std::move(make)) {
    // Signals must reach the caller's thread, which stops on them.
    SignalsHeldBack held;
    thread_ = std::thread([this] { run(); });
  }
  ~MadeAhead() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  MadeAhead(const MadeAhead&) = delete;
  MadeAhead& operator=(const MadeAhead&) = delete;

  // The next item in order, once made; none when the run was asked to stop first.
  std::optional<T> next() {
    std::unique_lock lock(mutex_);
    // A signal does not end the wait: it is looked for now and then.
    while (!changed_.wait_for(lock, std::chrono::milliseconds(50),
                              [this] { return !made_.empty(); })) {
      if (interrupted())
        return std::nullopt;
    }
    std::optional<T> item(std::move(made_.front()));
    made_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return item;
  }
  // The caller is through with the item next() gave last.
  void finished() {
    {
      std::lock_guard lock(mutex_);
      ++finished_;
    }
    changed_.notify_all();
  }
  // For make(): waits until the caller is through with every item before `index`, so
  // that item `index` is made as if nothing ran ahead. False when the batch is dropped.
  bool waitForEarlier(std::size_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this, index] { return finished_ >= index || stopping_; });
    return !stopping_;
  }

 private:
  void run() {
    for (std::size_t i = 0; i < count_; ++i) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return made_.size() < depth_ || stopping_; });
        if (stopping_)
          return;
      }
      T item = make_(i, *this);
      {
        std::lock_guard lock(mutex_);
        made_.push_back(std::move(item));
      }
      changed_.notify_all();
    }
  }

  const std::size_t count_;
  const std::size_t depth_;
  std::function<T(std::size_t, MadeAhead&)> make_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<T> made_;
  std::size_t finished_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // started once everything above is set
};

}  // namespace tamblo
