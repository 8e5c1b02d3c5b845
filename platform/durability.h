// What a run must have on disk before it reports completion: the file systems it put
// files in place on, each synced once at the end, and whether each file's data is synced
// before it takes its place (--fsync), so that a power loss during the run leaves every
// target old or new, never empty. The run's State holds the one Durability of a run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "descriptor.h"
#include "file_system.h"

namespace tamblo {

class Durability {
 public:
  explicit Durability(bool eachFile = false) : eachFile_(eachFile) {}
  Durability(const Durability&) = delete;
  Durability& operator=(const Durability&) = delete;

  void setEachFile(bool eachFile) { eachFile_ = eachFile; }

  // A complete file (`fd`) about to take its place in `directory` (a host path): notes
  // its file system and, when asked for each file, writes its data to disk first. On Windows, with
  // no way to sync a volume, every such file is flushed here. Why the data could not be
  // written, when it could not. `identity`, when not null, is given the file's where the
  // host learns it here (not on Windows), so that the journal need not look again.
  // `dataSynced`: syncAhead() has written the data already. `learnt`, when not null: the
  // file's identity as learnAhead() found it, so that it need not be asked again here.
  Outcome placing(int fd, std::string_view directory, FileIdentity* identity,
                  bool dataSynced = false, const FileIdentity* learnt = nullptr);
  // For a complete file (`fd`) that waits to be put in place, on any thread: its identity,
  // which stays as it is until placing(). False where the host does not tell it so.
  static bool learnAhead(int fd, FileIdentity* identity);
  // For a complete file (`fd`) that waits to be put in place, on any thread: writes its
  // data to disk now where each file's is asked for, so that placing() need not wait.
  // False, with errno set, when it could not be written.
  bool syncAhead(int fd) const;

  // Writes every file system noted to disk, once each. False, with one line in `err`
  // naming the file system's directory and the cause, when one failed.
  bool syncWritten(std::string* err);

  // How many file systems are noted.
  std::size_t fileSystems() const { return written_.size(); }

  // The files put in place so far: told by AtomicFile::commit() once each is, with the
  // size placing() saw.
  struct Tally {
    std::size_t files = 0;
    std::size_t created = 0;  // of them, where there was none
    unsigned long long bytes = 0;
  };
  void placed(bool created) {
    ++tally_.files;
    tally_.created += created ? 1 : 0;
    tally_.bytes += placingSize_;
  }
  const Tally& tally() const { return tally_; }

 private:
  struct FileSystem {
    unsigned long long device;
    std::string directory;  // shown in a failure
    Descriptor handle;      // open on the file system, for the sync
  };

  bool eachFile_;
  std::vector<FileSystem> written_;     // few: one per file system
  unsigned long long placingSize_ = 0;  // of the file placing() was told of last
  Tally tally_;
};

}  // namespace tamblo
