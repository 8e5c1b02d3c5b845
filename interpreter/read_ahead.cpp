#include "read_ahead.h"

#include <algorithm>

#include "ascii_case.h"
#include "host_path.h"
#include "operations.h"

namespace tamblo {

namespace {

// Enough entries ahead to keep every worker busy while the run's thread puts files in
// place; each waiting one holds a descriptor, and little memory.
constexpr std::size_t kAheadPerWorker = 4;
constexpr std::size_t kMostAhead = 256;

void count(std::unordered_map<std::string, std::size_t>& keys, const std::string& key, int by) {
  auto [it, added] = keys.try_emplace(key, 0);
  it->second += by;
  if (it->second == 0)
    keys.erase(it);
}

}  // namespace

ReadAhead::ReadAhead(std::size_t workers, FileSystem& files)
    : files_(files), workers_(workers), window_(std::min(workers * kAheadPerWorker, kMostAhead)) {}

ReadAhead::~ReadAhead() {
  drop();
}

bool ReadAhead::takes(const State& state) const {
  return workers_ >= 2 && state.kind == RunKind::run &&
         (state.operationMode == OperationMode::txt_content_replace ||
          state.operationMode == OperationMode::txt_content_replace_no_case) &&
         !state.scriptLine.starts_with('[') && !replacementEntryName(state).empty();
}

PendingEntry ReadAhead::entryOf(State& state) const {
  auto prepared = std::make_unique<PreparedReplacement>();
  prepared->job = fileReplacementOf(state, replacementEntryName(state));
  prepared->sourceFile = hostPathAsWritten(state.files, prepared->job.source);
  PendingEntry entry;
  // As written, letters in either case alike: the target is found only once the entries
  // it waits for are in place, which may have made it.
  entry.sourceKey = windowsPathKey(prepared->sourceFile);
  entry.targetKey = windowsPathKey(hostPathAsWritten(state.files, prepared->job.target));
  entry.prepared = std::move(prepared);
  entry.scriptLine = state.scriptLine;
  entry.line = state.scriptLineNumber;
  return entry;
}

bool ReadAhead::mustWait(const PendingEntry& entry) const {
  return pending_.size() >= window_ || targets_.contains(entry.sourceKey) ||
         targets_.contains(entry.targetKey) || sources_.contains(entry.targetKey);
}

void ReadAhead::handOut(PendingEntry entry, HostPaths& paths) {
  PreparedReplacement& target = *entry.prepared;
  target.targetFile = paths.find(target.job.target);
  target.knownMissing = paths.knownMissing(target.targetFile);
  target.startWriteback = workers_ >= kWritebackWorkers;
  count(sources_, entry.sourceKey, 1);
  count(targets_, entry.targetKey, 1);
  entry.handedOutAt = inPlace_;
  // Started with the first file: a run that has none starts no thread, and nothing that
  // runs before (the journal's pruning) forks a process that has threads.
  if (!pool_)
    pool_.emplace(workers_ - 1);  // the run's own thread is one of them
  PreparedReplacement* prepared = entry.prepared.get();
  FileSystem* files = &files_;
  entry.done = pool_->add([prepared, files] { prepareReplacement(*prepared, *files); });
  pending_.push_back(std::move(entry));
  // Woken for a few files each, not for every one.
  if (++unseen_ >= workers_)
    wakeWorkers();
}

void ReadAhead::wakeWorkers() {
  if (pool_ && unseen_ > 0)
    pool_->wake();
  unseen_ = 0;
}

PendingEntry& ReadAhead::oldest() {
  PendingEntry& entry = pending_.front();
  if (!isReady(entry.done)) {
    unseen_ = 0;  // the wait wakes them
    pool_->waitFor(entry.done);
  }
  const FileStamp& read = entry.prepared->source;
  const bool readOld = std::any_of(replaced_.begin(), replaced_.end(), [&](const Replaced& r) {
    return r.at >= entry.handedOutAt && r.inode == read.inode && r.device == read.device;
  });
  if (entry.prepared->output && read.inode != 0 && readOld)
    entry.prepared->output.reset();
  return entry;
}

void ReadAhead::putInPlace() {
  PendingEntry& entry = pending_.front();
  // What it replaced, for the entries handed out before it was in place that read it,
  // whether its file was prepared or made in turn.
  if (const ReplacedFile& file = entry.prepared->replaced; file.inode != 0)
    replaced_.push_back({inPlace_, file.device, file.inode});
  count(sources_, entry.sourceKey, -1);
  count(targets_, entry.targetKey, -1);
  pending_.pop_front();
  ++inPlace_;
  const std::size_t oldestHandedOut = pending_.empty() ? inPlace_ : pending_.front().handedOutAt;
  while (!replaced_.empty() && replaced_.front().at < oldestHandedOut)
    replaced_.pop_front();
}

bool ReadAhead::unprepareRest() {
  wakeWorkers();
  bool dropped = false;
  for (std::size_t i = 1; i < pending_.size(); ++i) {
    pending_[i].done.wait();
    dropped = dropped || pending_[i].prepared->output.has_value();
    pending_[i].prepared->output.reset();
  }
  return dropped;
}

void ReadAhead::drop() {
  wakeWorkers();
  for (PendingEntry& entry : pending_)
    entry.done.wait();
  pending_.clear();
  sources_.clear();
  targets_.clear();
  replaced_.clear();
}

}  // namespace tamblo
