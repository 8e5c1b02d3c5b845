// A dry run's private copy of everything it writes. While a Staging is in force, the host
// layer writes files and makes directories under the staging directory, each at its own
// host path (a file meant for /srv/site/a.html lands in STAGING/srv/site/a.html), and
// every later look at the file system sees the staged entries over the real ones, so each
// step of the run reads what the steps before it produced. Nothing outside the staging
// directory is changed, and it is removed with everything in it when the Staging ends.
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

#include "interruption.h"

namespace tamblo {

// A target on a drive that a symbolic link on its way leads out of the drive directory.
struct OutsideLink {
  std::string hostPath;  // as named, under $TAMBLO_DRIVES/x
  std::string resolved;  // the file it writes
  char drive;            // x
};

class Staging {
 public:
  Staging() = default;
  ~Staging();  // ends the staging and removes its directory
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;

  // Makes the staging directory in $TMPDIR (or /tmp) and puts the staging in force for
  // the whole process; staging directories that killed runs left there go first. False,
  // with the reason in `err`, when that is impossible.
  bool begin(std::string* err);

  // The host layer sees the real file system again; the staged files stay until the
  // Staging ends, to be compared with the real ones.
  void leave();

  // The staged place of a host path.
  std::string staged(std::string_view hostPath) const;

  // The host layer's record of what it made in the staging area (staged paths), so that
  // looking for a staged entry costs no system call where nothing was made.
  void made(const std::string& stagedPath, bool directory) { made_[stagedPath] = directory; }
  bool holds(const std::string& stagedPath) const { return made_.contains(stagedPath); }
  bool holdsDirectory(const std::string& stagedPath) const {
    auto it = made_.find(stagedPath);
    return it != made_.end() && it->second;
  }

  // The host layer's record of a target that leads out of its drive.
  void leadsOutside(OutsideLink link) { outsideLinks_.push_back(std::move(link)); }
  std::vector<OutsideLink> takeOutsideLinks() { return std::exchange(outsideLinks_, {}); }

  // Calls `visit` with every staged regular file: its host path and its staged path.
  // False, with the reason in `err`, when a staged directory could not be read.
  bool forEachFile(
      const std::function<void(const std::string& hostPath, const std::string& stagedPath)>& visit,
      std::string* err) const;

 private:
  std::string root_;
  HeldTemporary held_;                          // a second signal removes the staging directory too
  std::string workingDirectory_;                // where relative host paths start
  std::unordered_map<std::string, bool> made_;  // staged path -> whether a directory
  std::vector<OutsideLink> outsideLinks_;       // since the last take
};

// The staging in force, or null for a real run.
const Staging* activeStaging();

// The targets written since the last call that lead out of their drive directory, each
// once, from the staging in force; none without one.
std::vector<OutsideLink> takeOutsideLinks();

}  // namespace tamblo
