// The journal of every real run, so that a run can be taken back: one directory a run
// under the journal's root (its start time and process id its name), holding the index
// (journal_index.h) and the old files it replaced, kept under numbers. An old file is kept
// as a second name of its data where the system allows it, so no data is copied, and as
// a copy elsewhere (another file system). Each record is in the index before what it
// tells of happens, so a run killed at any moment leaves a journal that can be undone.
// The run holds a lock on its index while it goes; a run being undone is locked too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "descriptor.h"
#include "file_system.h"
#include "journal_host.h"
#include "journal_index.h"

namespace tamblo {

class Durability;

// The directory that holds the runs' journals: $XDG_STATE_HOME/tamblo/runs, by default
// ~/.local/state/tamblo/runs (%LOCALAPPDATA%\tamblo\runs on Windows). Empty when there is
// no home to put it in.
std::string journalRoot();

// The runs kept under `root`, newest first; those whose index cannot be read are there too
// (`readable` false), so that they can be named.
std::vector<JournalRun> readRuns(const std::string& root);
// The host path of `name` in the host directory `directory`, and of the old file a run's
// directory keeps under `number`.
std::string inDirectory(const std::string& directory, std::string_view name);
std::string keptFile(const std::string& runDirectory, std::size_t number);
// The names of the runs kept under `root`, newest first, none of them read.
std::vector<std::string> runIds(const std::string& root);
// The run `id` under `root`, its index read back.
JournalRun readRun(const std::string& root, std::string id);

class Journal {
 public:
  Journal() = default;
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  ~Journal() {
    trim();
    finishPruning();
  }

  // Starts the journal of a run of `script` (its full host path) in a new directory under
  // `root`, and the removal of the oldest runs so that `keep` remain with this one, done
  // by the time the journal is destroyed; a run still going is never removed. False, with
  // one line in `err` naming the directory and the cause, when the journal cannot be
  // kept: the run must not start then.
  bool begin(const std::string& root, const std::string& script, std::size_t keep,
             std::string* err);
  bool active() const { return index_.isOpen(); }
  // What lies under the host directory `directory` is not journaled (the scratch files),
  // nor the directories on the way to it.
  void leaveOut(const std::string& directory) { leftOut_ = absolute(directory); }
  // Each record on disk before what it tells of happens (--fsync).
  void setSyncEachRecord(bool each) { syncEach_ = each; }

  // The complete file `fd` is about to take the place of `target`, an existing file when
  // `replacing`: that file is kept first, and both are noted. A failure leaves the target
  // to stay as it is. `identity`: the new file's, when the caller has it.
  Outcome placing(const std::string& target, int fd, bool replacing, const FileIdentity* identity);
  // The directory `path` is about to be made.
  Outcome makingDirectory(const std::string& path);
  // A command line (script line `line`) is about to run.
  Outcome runningCommand(std::size_t line, std::string_view text);
  // The run's last line ("complete", "failed at line N", "stopped by SIGINT"), noted in
  // `durability` to be on disk with the run's files.
  Outcome end(std::string_view ending, Durability* durability);

  // The run taken back by itself (--all-or-nothing): noted as "taken back".
  Outcome markTakenBack();
  // The journal as written so far, read back.
  JournalRun readBack() const;

  const std::string& directory() const { return directory_; }
  // Why the last record could not be written, naming the journal; empty while all were.
  const std::string& failure() const { return failure_; }

 private:
  void startPruning(const std::string& root, std::size_t keep);
  void finishPruning();
  // The run's directory and its index made.
  bool open(const std::string& root, const std::string& script, std::string* err);
  Outcome append(const std::string& line);
  // The index cut to its records: the room kept ahead of them given back.
  void trim();
  Outcome note(const JournalRecord& record);
  bool leftOut(const std::string& path) const;
  // A host path made absolute from the working directory the run started in.
  std::string absolute(const std::string& path) const;

  std::string workingDirectory_;
  std::string directory_;
  Descriptor index_;  // locked while the run goes
  std::string leftOut_;
  std::size_t kept_ = 0;
  bool syncEach_ = false;
  std::string failure_;
  // The index's records end at `written_`; its size, with zeros after them, `reserved_`.
  static constexpr std::uint64_t kFirstWindow = std::uint64_t{16} << 10;
  static constexpr std::uint64_t kWindow = std::uint64_t{1} << 20;
  std::uint64_t window_size_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t reserved_ = 0;
  IndexWindow window_;    // the room ahead of the records, mapped
  long pruning_ = -1;     // the process removing the oldest runs
  JournalRecord placed_;  // room kept for the record of each file placed
  std::string line_;      // and for its line
};

// The host's files with every change a run makes noted in a journal first.
class JournaledFiles final : public FileSystem {
 public:
  JournaledFiles(FileSystem& host, Journal& journal) : host_(host), journal_(journal) {}

  Outcome status(const std::string& path, struct stat* st, bool followLinks) override {
    return host_.status(path, st, followLinks);
  }
  std::string placeToRead(const std::string& path) override { return host_.placeToRead(path); }
  Outcome placeToWrite(std::string& path, bool refuseReadOnly) override {
    return host_.placeToWrite(path, refuseReadOnly);
  }
  Outcome makeDirectory(const std::string& path) override;
  Outcome forEachEntry(const std::string& path, const std::function<void(std::string_view)>& visit,
                       bool leaveOutDirectories) override {
    return host_.forEachEntry(path, visit, leaveOutDirectories);
  }
  Outcome removeFile(const std::string& path) override { return host_.removeFile(path); }
  bool writesInPlace() const override { return true; }
  bool journals() const override { return true; }
  Outcome placing(const std::string& target, int fd, bool replacing,
                  const FileIdentity* identity) override {
    return journal_.placing(target, fd, replacing, identity);
  }

 private:
  FileSystem& host_;
  Journal& journal_;
};

// Holds a run's index locked, so that no run is undone twice at once, nor while it goes,
// nor removed while it is undone.
class RunLock {
 public:
  // False when another process holds it, or there is no index to lock (busy() tells).
  bool take(const std::string& directory);
  bool take(const JournalRun& run) { return take(run.directory); }
  // The last take() found the index locked by another process.
  bool busy() const { return busy_; }
  // Appends a line to the locked index.
  Outcome append(const std::string& line);
  void release() { index_.reset(); }

 private:
  Descriptor index_;
  bool busy_ = false;
};

// What taking a run back does on the host.
// The identity of the file at a host path, not following a last link; false when there
// is none.
bool identityOf(const std::string& path, FileIdentity* id);
// The old file kept as `kept` put back in the place of `target`: renamed over it, or,
// kept as a copy, copied beside it and renamed over it. The file the run left there is
// given the name `aside` first, when not empty, so that the rename frees nothing now
// (see removeCreated()).
Outcome putBack(const std::string& kept, const std::string& target, bool copied,
                const std::string& aside = {});
// A file a run made, moved into that run's directory as `aside`, so that its data is freed
// when the run is pruned, not now: freeing is what removing costs, above all on a file
// system that discards what it frees. Unlinked where it cannot be moved (another file
// system), or where `aside` is empty. A missing file counts as removed.
Outcome removeCreated(const std::string& path, const std::string& aside = {});
// The directory of a run's that the files an undo takes back, from the record at
// `position` on, are set aside in (putBack(), removeCreated()): one for every 64 records,
// made here, since a rename into one directory of thousands of names searches its blocks
// three times. Empty where the host sets nothing aside, or it could not be made.
std::string asideDirectory(const std::string& runDirectory, std::size_t position);
// rmdir(); a missing directory counts as removed.
Outcome removeEmptyDirectory(const std::string& path);

}  // namespace tamblo
