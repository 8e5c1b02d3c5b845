// What a run learns of the host's directories, so that finding many names regardless of
// case costs one reading of each directory: the names of one directory (FoldedNames),
// the directories read (DirectoryNames), and the script paths found through them
// (HostPaths).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "file_system.h"
#include "host_path.h"

namespace tamblo {

// A set of file names looked up regardless of ASCII case, holding for each name the
// first of its spellings in byte order. Kept dense (the bytes of all names in one buffer,
// an open-addressed table of their numbers), so that a directory of 100,000 names costs
// a few bytes a name beyond the names themselves.
class FoldedNames {
 public:
  // The name kept that equals `name` ignoring case; empty when there is none.
  std::string_view find(std::string_view name) const;
  // Keeps `name`, or puts it in place of the one kept that it comes before in byte order.
  void add(std::string_view name);
  std::size_t size() const { return names_.size(); }

 private:
  struct Name {
    std::uint32_t offset;
    std::uint32_t size;
  };

  std::string_view text(const Name& name) const { return {bytes_.data() + name.offset, name.size}; }
  // The slot of `name`: where it is kept, or the empty one where it would go.
  std::size_t slotOf(std::string_view name, std::size_t hash) const;
  void grow();

  std::string bytes_;
  std::vector<Name> names_;
  std::vector<std::uint32_t> slots_;  // a name's number plus one; 0 is empty
};

// The entries of host directories, read once and then kept up to date by their owner, so
// that finding many new names regardless of case in one directory does not read it again
// for every name. What is kept holds only while nothing but the owner changes those
// directories: the owner reports what it creates and forgets everything when anything
// else may have run.
class DirectoryNames {
 public:
  explicit DirectoryNames(FileSystem& files) : files_(files) {}

  // The entry of host directory `directory` that equals `name` ignoring ASCII case, the
  // first in byte order when several do; empty when none does or the directory cannot
  // be read.
  std::string_view find(const std::string& directory, std::string_view name);
  // Whether `directory` was read, so is known to exist.
  bool knows(const std::string& directory) const { return directories_.contains(directory); }
  // Whether `directory` was read and holds no entry `name` in any letter case.
  bool lacks(const std::string& directory, std::string_view name);
  // `hostPath` was just created.
  void added(std::string_view hostPath);
  // The directory `hostPath` was just made (or found made). Where its parent was read and
  // held nothing of its name, it is new, so known to be empty: the names looked up in it
  // from then on need no question to the system.
  void madeDirectory(std::string_view hostPath);
  void clear();

 private:
  FileSystem& files_;
  std::unordered_map<std::string, FoldedNames> directories_;
  std::size_t count_ = 0;
};

// Script paths turned into host paths by one owner, who keeps what it learnt of the
// directories it read so that many names in one directory cost one reading of it. What
// is kept holds while only this owner changes those directories: it makes the directories
// it needs and is told of the files it creates; forget() drops everything, for when
// anything else (a command, another operation) may have changed them.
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
