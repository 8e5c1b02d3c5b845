/*
 * Checks that tasks queued in a pool get run, by its workers or by the calling thread. add queues
 * a task and returns its future, wake follows, and the futures tell when the work is done.
 */
#include "worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace tamblo {
namespace {

TEST(WorkerPool, RunsEveryTaskHandedOut) {
  // With 0 workers the pool has no thread of its own, yet each future must still become ready or
  // the wait below would hang.
  for (const std::size_t workers : {0, 1, 3}) {
    std::vector<int> done(200, 0);
    std::vector<std::future<void>> futures;
    {
      WorkerPool pool(workers);
      EXPECT_EQ(pool.size(), workers);
      for (int& slot : done)
        futures.push_back(pool.add([&slot] { slot = 1; }));
      pool.wake();
      for (std::future<void>& future : futures)
        future.wait();
    }
    for (const int slot : done)
      EXPECT_EQ(slot, 1) << workers << " workers";
  }
}

TEST(WorkerPool, TheCallingThreadTakesWhatIsQueued) {
  WorkerPool pool(1);
  // The one worker is held in its task until the calling thread has run the next itself.
  std::promise<void> started, release;
  std::shared_future<void> released = release.get_future().share();
  std::future<void> holding = pool.add([&started, released] {
    started.set_value();
    released.wait();
  });
  pool.wake();
  // The worker must be inside the first task by now: otherwise runOneHere could take that task and
  // wait forever for a release that only this thread gives.
  started.get_future().wait();
  std::thread::id ranOn;
  std::future<void> queued = pool.add([&ranOn] { ranOn = std::this_thread::get_id(); });
  EXPECT_TRUE(pool.runOneHere());
  EXPECT_FALSE(pool.runOneHere());
  release.set_value();
  holding.wait();
  queued.wait();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(WorkerPool, CountsTheCoresItMayUse) {
  EXPECT_GE(usableCores(), 1u);
}

}  // namespace
}  // namespace tamblo
