// The entries of host directories, read once and then kept up to date by their owner, so
// that finding many new names regardless of case in one directory does not read it again
// for every name. What is kept holds only while nothing but the owner changes those
// directories: the owner reports what it creates and forgets everything when anything
// else may have run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "file_system.h"
#include "folded_names.h"

namespace tamblo {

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
  void clear();

 private:
  FileSystem& files_;
  std::unordered_map<std::string, FoldedNames> directories_;
  std::size_t count_ = 0;
};

}  // namespace tamblo
