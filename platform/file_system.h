// The file work the interpreter asks of the host, behind one interface: the host's own
// files (HostFiles), a dry run's staging area over them (Staging, staging.h), or a test's
// fake. A run chooses one in the driver and passes it down; nothing looks it up. Paths
// are host paths; a call that fails says why in its Outcome.
#pragma once

#include <sys/stat.h>

#include <cerrno>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "journal_index.h"

namespace tamblo {

// A target on a drive that a symbolic link on its way leads out of the drive directory.
struct OutsideLink {
  std::string hostPath;  // as named, under $TAMBLO_DRIVES/x
  std::string resolved;  // the file it writes
  char drive;            // x
};

// What a call came to: done, or the system's error code (an errno value) for why not.
struct [[nodiscard]] Outcome {
  int error = 0;
  explicit operator bool() const { return error == 0; }
};

// The outcome of a system call just made: done when it returned `result` 0.
inline Outcome outcomeOf(int result) {
  return result == 0 ? Outcome{} : Outcome{errno ? errno : EIO};
}

// Whether a failure with the system's error code `error` was for want of room (disk,
// quota, descriptors), which others holding some may have caused.
inline bool outOfRoom(int error) {
#ifdef EDQUOT
  if (error == EDQUOT)
    return true;
#endif
  return error == ENOSPC || error == EMFILE || error == ENFILE;
}

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // stat(), or lstat() without `followLinks`.
  virtual Outcome status(const std::string& path, struct stat* st, bool followLinks) = 0;
  // The path to open for reading `path`.
  virtual std::string placeToRead(const std::string& path) = 0;
  // Readies `path` for a new file in its place and turns it into the path to write; false
  // when a real run could not create the file there. With `refuseReadOnly`, a read-only
  // file or one that is not a regular file refuses too (EACCES, kNotRegularFile).
  virtual Outcome placeToWrite(std::string& path, bool refuseReadOnly) = 0;
  // mkdir(); an existing entry counts as made.
  virtual Outcome makeDirectory(const std::string& path) = 0;
  // Calls `visit` with every entry's name ("." and ".." left out), or only with those that
  // are neither directories nor links to them; false when the directory cannot be read.
  virtual Outcome forEachEntry(const std::string& path,
                               const std::function<void(std::string_view)>& visit,
                               bool leaveOutDirectories) = 0;
  // unlink(); a missing file counts as removed.
  virtual Outcome removeFile(const std::string& path) = 0;
  // Whether what is written takes its place on the host (false: a staging area).
  virtual bool writesInPlace() const = 0;
  // The complete file `fd` is about to take the place of `target`, an existing file when
  // `replacing`: a run's journal notes it first (journal.h), and a refusal leaves the
  // target as it is. `identity` is the file's, when the caller has learnt it; null: it
  // is looked up.
  virtual Outcome placing(const std::string& /*target*/, int /*fd*/, bool /*replacing*/,
                          const FileIdentity* /*identity*/) {
    return {};
  }
  // Whether every change is noted in a run's journal first; what the command interpreter
  // would write itself is then written here instead.
  virtual bool journals() const { return false; }
  // The targets placed since the last call that a link leads out of their drive
  // directory, each once; only a staging area looks.
  virtual std::vector<OutsideLink> takeOutsideLinks() { return {}; }
};

// The host's own files: each call is the system's.
class HostFiles final : public FileSystem {
 public:
  Outcome status(const std::string& path, struct stat* st, bool followLinks) override;
  std::string placeToRead(const std::string& path) override { return path; }
  Outcome placeToWrite(std::string& /*path*/, bool /*refuseReadOnly*/) override { return {}; }
  Outcome makeDirectory(const std::string& path) override;
  Outcome forEachEntry(const std::string& path, const std::function<void(std::string_view)>& visit,
                       bool leaveOutDirectories) override;
  Outcome removeFile(const std::string& path) override;
  bool writesInPlace() const override { return true; }
};

}  // namespace tamblo
