// Script paths turned into host paths by one owner, who keeps what it learnt of the
// directories it read so that many names in one directory cost one reading of it. What
// is kept holds while only this owner changes those directories: it makes the directories
// it needs and is told of the files it creates; forget() drops everything, for when
// anything else (a command, another operation) may have changed them.
#pragma once

#include <string>
#include <string_view>

#include "directory_names.h"
#include "host_path.h"

namespace tamblo {

class HostPaths {
 public:
  explicit HostPaths(FileSystem& files) : files_(files), names_(files) {}

  // The file system it finds paths in, which every operation of the run works on.
  FileSystem& files() { return files_; }

  // The host path of a script path, as hostPath() finds it.
  std::string find(std::string_view scriptPath);
  // Makes every missing directory above the file `scriptPath` names, shortest first. The
  // outcomes do not matter: a directory still missing makes the file's creation fail.
  void makeDirectoriesAbove(const std::string& scriptPath);
  // Whether what is kept tells that nothing is at `hostPath` yet, with no question to the
  // system.
  bool knownMissing(std::string_view hostPath);
  // A file was just created at `hostPath`.
  void created(std::string_view hostPath) { names_.added(hostPath); }
  void forget() { names_.clear(); }
  // The paths it found through the UTF-8 spelling of their names, and those the
  // commands given it found so; forget() keeps them.
  ConvertedNames& converted() { return converted_; }

 private:
  FileSystem& files_;
  DirectoryNames names_;
  ConvertedNames converted_;
};

}  // namespace tamblo
