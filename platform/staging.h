// A dry run's private copy of everything it writes. Through a Staging, files are written
// and directories made under the staging directory, each at its own host path (a file
// meant for /srv/site/a.html lands in STAGING/srv/site/a.html), and every later look
// sees the staged entries over the real ones, so each step of the run reads what the
// steps before it produced. Nothing outside the staging directory is changed, and it is
// removed with everything in it when the Staging ends.
//
// A file removed while staging reads as empty rather than missing when a real file of
// that name exists: the interpreter removes only its own scratch files, for which the two
// are alike.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "file_system.h"
#include "interruption.h"

namespace tamblo {

// The file system of a check or a dry run: what it writes goes under its staging
// directory, and what it reads is the staged file where there is one, the real one else.
class Staging final : public FileSystem {
 public:
  Staging() = default;
  ~Staging() override;  // removes the staging directory
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;

  // Makes the staging directory in $TMPDIR (or /tmp); staging directories that killed
  // runs left there go first. False, with the reason in `err`, when that is impossible.
  bool begin(std::string* err);

  // The staged place of a host path.
  std::string staged(std::string_view hostPath) const;

  // Calls `visit` with every staged regular file: its host path and its staged path.
  // False, with the reason in `err`, when a staged directory could not be read.
  bool forEachFile(
      const std::function<void(const std::string& hostPath, const std::string& stagedPath)>& visit,
      std::string* err);

  Outcome status(const std::string& path, struct stat* st, bool followLinks) override;
  std::string placeToRead(const std::string& path) override;
  Outcome placeToWrite(std::string& path, bool refuseReadOnly) override;
  Outcome makeDirectory(const std::string& path) override;
  Outcome forEachEntry(const std::string& path, const std::function<void(std::string_view)>& visit,
                       bool leaveOutDirectories) override;
  Outcome removeFile(const std::string& path) override;
  bool writesInPlace() const override { return false; }
  std::vector<OutsideLink> takeOutsideLinks() override { return std::exchange(outsideLinks_, {}); }

 private:
  // What was made in the staging area (staged paths), so that looking for a staged entry
  // costs no system call where nothing was made.
  void made(const std::string& stagedPath, bool directory) { made_[key(stagedPath)] = directory; }
  bool holds(const std::string& stagedPath) const { return made_.contains(key(stagedPath)); }
  bool holdsDirectory(const std::string& stagedPath) const {
    auto it = made_.find(key(stagedPath));
    return it != made_.end() && it->second;
  }
  // A staged path as the host tells names apart: regardless of case on Windows.
  static std::string key(const std::string& stagedPath);
  // Whether the host lets this run make entries in the directory.
  static Outcome mayWriteInto(const std::string& directory);
  // The staged place of `path` when something was made there.
  bool stagedPlace(const std::string& path, std::string& place) const;
  Outcome makeStagedDirectory(const std::string& directory);
  Outcome makeStagedDirectories(const std::string& path);
  Outcome readyDirectoryOf(const std::string& path);
  void noteOutsideLink(const std::string& path);
  // The real path of a directory, as the host resolves it, looked up once a directory.
  const std::string& realDirectory(const std::string& directory, bool deepestExisting);

  HostFiles real_;
  std::string root_;
  HeldTemporary held_;                          // a second signal removes the staging directory too
  std::string workingDirectory_;                // where relative host paths start
  std::unordered_map<std::string, bool> made_;  // staged path -> whether a directory
  std::vector<OutsideLink> outsideLinks_;       // since the last take
  // Real paths of directories: of drives, and of the directories targets are written in.
  std::unordered_map<std::string, std::string> realDrives_, realDirectories_;
};

}  // namespace tamblo
