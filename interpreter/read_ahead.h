// The files of a replacement section read ahead of the one being put in place: workers
// prepare each (read, replace, write into a file without a name) while the run's thread
// puts the ones before it in place in script order and prints their lines, so that the
// console and the files are those of a run that does one file at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "file_replacement.h"
#include "state.h"
#include "worker_pool.h"

namespace tamblo {

// An entry handed to a worker, with what the run's thread needs to put it in place.
struct PendingEntry {
  std::unique_ptr<PreparedReplacement> prepared;
  std::future<void> done;
  std::string scriptLine;
  std::size_t line = 0;
  std::string sourceKey, targetKey;  // host paths as the host tells them apart
  std::size_t handedOutAt = 0;       // entries put in place before it was handed out
};

class ReadAhead {
 public:
  // With fewer than two workers nothing is read ahead. Workers read and write in `files`.
  ReadAhead(std::size_t workers, FileSystem& files);
  // Lets the workers end what they were handed; what they prepared is dropped.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Whether the entry in the state's line is read ahead: a file of a replacement section
  // in a real run.
  bool takes(const State& state) const;
  // The entry in the state's line, to be handed out.
  PendingEntry entryOf(State& state) const;
  // Whether `entry` must wait until every entry handed out before it is in place: it
  // reads or writes a file one of them writes, or writes one that one reads; or there is
  // no room for it.
  bool mustWait(const PendingEntry& entry) const;
  // Hands `entry` to a worker, its target found through `paths` first.
  void handOut(PendingEntry entry, HostPaths& paths);

  bool empty() const { return pending_.empty(); }
  // Whether the worker of the oldest entry is done with it.
  bool oldestReady() const { return isReady(pending_.front().done); }
  // The first entry handed out, once its worker is done with it; a prepared file that an
  // entry put in place since read the old content of is dropped, to be made again.
  PendingEntry& oldest();
  // The oldest entry is in place, or failed: forgotten.
  void putInPlace();
  // The files prepared for the entries after the oldest dropped, once their workers are
  // done with them: they are made again when put in place. False when there were none.
  bool unprepareRest();
  // Every entry not in place yet is dropped, once its worker is done with it.
  void drop();

 private:
  void wakeWorkers();

  struct Replaced {
    std::size_t at;  // how many entries were in place before it
    std::uint64_t device, inode;
  };

  FileSystem& files_;
  std::size_t workers_;
  std::size_t window_;
  std::optional<WorkerPool> pool_;
  std::deque<PendingEntry> pending_;
  std::unordered_map<std::string, std::size_t> sources_, targets_;  // of pending_, counted
  std::deque<Replaced> replaced_;
  std::size_t inPlace_ = 0;
  std::size_t unseen_ = 0;  // handed out since the workers were last woken
};

}  // namespace tamblo
