#include "journal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>

#include "descriptor.h"
#include "directory.h"
#include "durability.h"
#include "journal_host.h"
#include "leftovers.h"
#include "messages.h"

namespace tamblo {

std::string inDirectory(const std::string& directory, std::string_view name) {
  std::string path = directory;
  path += kHostSeparator;
  path += name;
  return path;
}

std::string keptFile(const std::string& runDirectory, std::size_t number) {
  return inDirectory(runDirectory, std::to_string(number));
}

namespace {

// The run whose directory is `directory`, its index read back.
JournalRun readRunIn(std::string directory) {
  JournalRun run;
  run.directory = std::move(directory);
  parseIndex(readIndex(inDirectory(run.directory, kIndexName)), run);
  return run;
}

// The start of a run, in UTC, so that the names of runs sort as the runs started:
// 20270102-173012.345678-PID.
std::string runName(std::chrono::system_clock::time_point now) {
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &seconds);
#else
  gmtime_r(&seconds, &utc);
#endif
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  std::string micro = std::to_string(micros % 1000000);
  micro.insert(0, 6 - micro.size(), '0');
  return std::string(text, n) + '.' + micro + '-' + std::to_string(thisProcess());
}

// The process id a run's name ends in.
long processOf(std::string_view name) {
  long pid = 0;
  for (const char c : name.substr(name.rfind('-') + 1))
    pid = c >= '0' && c <= '9' ? pid * 10 + (c - '0') : pid;
  return pid;
}

// Removes the oldest of the runs `ids` under `root` until fewer than `keep` are left. A
// run still going holds its index locked; one without an index yet is left while its
// process lives. No index is read.
void dropOldRuns(const std::string& root, const std::vector<std::string>& ids, std::size_t keep) {
  std::size_t left = ids.size();
  for (auto id = ids.rbegin(); id != ids.rend() && left >= keep; ++id) {
    const std::string directory = inDirectory(root, *id);
    RunLock lock;
    if (!lock.take(directory) && (lock.busy() || !processIsGone(processOf(*id))))
      continue;
    if (kOpenFilesHoldDirectories)
      lock.release();
    if (removeTree(directory.c_str()))
      --left;
  }
}

}  // namespace

bool Journal::begin(const std::string& root, const std::string& script, std::size_t keep,
                    std::string* err) {
  if (root.empty()) {
    *err = tr("no home directory to keep the journal in (set XDG_STATE_HOME, or use --no-journal)");
    return false;
  }
  startPruning(root, keep);
  if (open(root, script, err))
    return true;
  if (pruning_ <= 0)
    return false;
  // What the pruning frees may be what was missing.
  finishPruning();
  return open(root, script, err);
}

void Journal::startPruning(const std::string& root, std::size_t keep) {
  // The runs are listed before this one is made, which is never among them. Removing them
  // is freeing their kept files, which a file system may make wait on the disk: it goes
  // on beside the run, in a process of its own (no thread's stack or heap in the run's
  // address space), which the run waits for only at its end.
  const std::vector<std::string> ids = runIds(root);
  if (ids.size() >= keep)
    pruning_ = besideThisProcess([&] { dropOldRuns(root, ids, keep); });
}

void Journal::finishPruning() {
  if (pruning_ > 0)
    waitFor(pruning_);
  pruning_ = -1;
}

bool Journal::open(const std::string& root, const std::string& script, std::string* err) {
  const auto now = std::chrono::system_clock::now();
  std::string made;
  Outcome outcome = makeRunDirectory(root, runName(now), &made);
  Descriptor index;
  if (outcome)
    index = createIndex(inDirectory(made, kIndexName), &outcome);
  const std::int64_t started =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  const std::string header = indexHeader(script, started, thisProcess());
  if (outcome && !writeIndex(index.get(), header, 0))
    outcome = outcomeOf(-1);
  if (!outcome) {
    *err = tr("cannot keep the journal in {1}: {2} (--no-journal runs without one)",
              {made.empty() ? root : made, std::strerror(outcome.error)});
    index.reset();
    if (!made.empty())
      (void)removeTree(made.c_str());
    return false;
  }
  directory_ = std::move(made);
  index_ = std::move(index);
  written_ = header.size();
  reserved_ = written_;
  workingDirectory_ = workingDirectory();
  return true;
}

std::string Journal::absolute(const std::string& path) const {
  return isAbsolutePath(path) || workingDirectory_.empty() ? path
                                                           : inDirectory(workingDirectory_, path);
}

// What lies under the directory left out, and the directories on the way to it.
bool Journal::leftOut(const std::string& path) const {
  if (leftOut_.empty())
    return false;
  const std::string_view inner = path.size() > leftOut_.size() ? path : leftOut_;
  const std::string_view outer = path.size() > leftOut_.size() ? leftOut_ : path;
  return inner.starts_with(outer) &&
         (inner.size() == outer.size() || isHostSeparator(inner[outer.size()]));
}

Outcome Journal::append(const std::string& line) {
  // A record is copied into the window of the index ahead, where there is one: a write
  // for each would cost the run as much again as it costs to note it. Records to be
  // synced one by one are written.
  if (!syncEach_ && !window_.copy(line, written_)) {
    // Small at first: what is left of the room is freed when the run ends, and freeing
    // costs a file system that discards what it frees.
    const std::uint64_t page = IndexWindow::pageSize();
    const std::uint64_t from = written_ / page * page;
    window_size_ = std::min(kWindow, window_size_ ? 2 * window_size_ : kFirstWindow);
    const std::uint64_t size = (written_ - from + line.size() + window_size_) / page * page;
    if (window_.move(index_.get(), from, size))
      reserved_ = std::max(reserved_, from + size);
  }
  if (!syncEach_ && window_.copy(line, written_)) {
    written_ += line.size();
    return {};
  }
  if (!writeIndex(index_.get(), line, written_) || (syncEach_ && !syncIndex(index_.get()))) {
    const int error = errno ? errno : EIO;
    failure_ =
        tr("write {1} failed: {2}", {inDirectory(directory_, kIndexName), std::strerror(error)});
    return {error};
  }
  written_ += line.size();
  return {};
}

void Journal::trim() {
  window_.close();
  if (active() && reserved_ > written_ && sizeIndex(index_.get(), written_))
    reserved_ = written_;
}

Outcome Journal::note(const JournalRecord& record) {
  line_.clear();
  appendIndexLine(record, line_);
  return append(line_);
}

Outcome Journal::placing(const std::string& target, int fd, bool replacing,
                         const FileIdentity* identity) {
  if (!active())
    return {};
  // One record for every file, its room kept from one to the next.
  JournalRecord& record = placed_;
  record.path = absolute(target);
  if (leftOut(record.path))
    return {};
  if (identity)
    record.now = *identity;
  else if (!identityOfOpen(fd, &record.now))
    return outcomeOf(-1);
  if (!replacing) {
    record.kind = JournalRecord::Kind::created;
    return note(record);
  }
  record.kind = JournalRecord::Kind::replaced;
  record.number = ++kept_;
  const std::string kept = keptFile(directory_, record.number);
  if (const Outcome done = keepOldFile(record.path, kept, &record.copied, &record.old); !done) {
    failure_ = tr("keep the old {1} in {2} failed: {3}",
                  {record.path, directory_, std::strerror(done.error)});
    return done;
  }
  const Outcome noted = note(record);
  if (!noted)
    (void)removeCreated(kept);
  return noted;
}

Outcome Journal::makingDirectory(const std::string& path) {
  if (!active())
    return {};
  JournalRecord record;
  record.kind = JournalRecord::Kind::directory;
  record.path = absolute(path);
  if (leftOut(record.path))
    return {};
  return note(record);
}

Outcome Journal::runningCommand(std::size_t line, std::string_view text) {
  if (!active())
    return {};
  JournalRecord record;
  record.kind = JournalRecord::Kind::command;
  record.line = line;
  record.path = std::string(text);
  return note(record);
}

Outcome Journal::end(std::string_view ending, Durability* durability) {
  if (!active())
    return {};
  const Outcome written = append(endingLine(ending));
  trim();
  if (!written)
    return written;
  return durability ? durability->placing(index_.get(), directory_, nullptr) : Outcome{};
}

Outcome Journal::markTakenBack() {
  const Outcome marked = active() ? append(undoneLine("taken back")) : Outcome{};
  trim();
  return marked;
}

JournalRun Journal::readBack() const {
  return readRunIn(directory_);
}

Outcome JournaledFiles::makeDirectory(const std::string& path) {
  struct stat st;
  if (!host_.status(path, &st, false)) {
    if (const Outcome noted = journal_.makingDirectory(path); !noted)
      return noted;
  }
  return host_.makeDirectory(path);
}

Outcome RunLock::append(const std::string& line) {
  return writeAll(index_.get(), line.data(), line.size()) ? Outcome{} : outcomeOf(-1);
}

std::vector<std::string> runIds(const std::string& root) {
  std::vector<std::string> ids = runDirectories(root);
  std::sort(ids.begin(), ids.end(), std::greater<>());
  return ids;
}

JournalRun readRun(const std::string& root, std::string id) {
  JournalRun run = readRunIn(inDirectory(root, id));
  run.id = std::move(id);
  return run;
}

std::vector<JournalRun> readRuns(const std::string& root) {
  std::vector<JournalRun> runs;
  for (std::string& id : runIds(root))
    runs.push_back(readRun(root, std::move(id)));
  return runs;
}

}  // namespace tamblo
