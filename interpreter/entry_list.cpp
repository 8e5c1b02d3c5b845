#include "entry_list.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string_view>

#include <sys/stat.h>

#include "directory.h"
#include "driver.h"
#include "host_path.h"
#include "shown.h"
#include "wildcard.h"

namespace tamblo {

namespace {

bool anyMatches(const std::vector<std::string>& patterns, std::string_view name) {
  return patterns.empty() ||
         std::any_of(patterns.begin(), patterns.end(), [name](const std::string& pattern) {
           return wildcard::matches(pattern, name);
         });
}

// A name an entry line can hold at `prefix` (empty at the top, where the line begins).
bool nameable(std::string_view prefix, std::string_view name) {
  // The entry's leading blanks are dropped, and a line that begins with `[` is a section's.
  if (prefix.empty() && (name[0] == ' ' || name[0] == '\t' || name[0] == '['))
    return false;
  return isWindowsFileName(name);
}

struct Walk {
  FileSystem& files;
  const std::vector<std::string>& patterns;
  std::vector<std::string>& names;
  std::vector<std::string>& leftOut;

  // The files of the host directory `host`, named as `prefix` + name. Links to
  // directories are not followed: a tree that links back into itself has an end.
  Outcome visit(const std::string& host, const std::string& prefix) {
    std::vector<std::string> entries;
    const Outcome read = forEachEntry(
        files, host, [&entries](std::string_view name) { entries.emplace_back(name); });
    if (!read)
      return read;
    for (const std::string& name : entries) {
      std::string path = host;
      path += '/';
      path += name;
      take(path, prefix, name);
    }
    return {};
  }

  void take(const std::string& host, const std::string& prefix, const std::string& name) {
    struct stat st;
    if (!files.status(host, &st, false))
      return;
    const bool directory = S_ISDIR(st.st_mode);
    if (!directory && !(files.status(host, &st, true) && S_ISREG(st.st_mode)))
      return;  // devices, FIFOs, sockets and links to them are no entry's
    if (!nameable(prefix, name)) {
      if (directory || anyMatches(patterns, name))
        leftOut.push_back(prefix + name);
      return;
    }
    if (directory)
      (void)visit(host, prefix + name + '\\');  // an unreadable directory has no entries
    else if (anyMatches(patterns, name))
      names.push_back(prefix + name);
  }
};

}  // namespace

bool entryNames(FileSystem& files, const std::string& root,
                const std::vector<std::string>& patterns, std::vector<std::string>& names,
                std::vector<std::string>& leftOut) {
  Walk walk{files, patterns, names, leftOut};
  if (!isDirectory(files, root) || !walk.visit(root, ""))
    return false;
  std::sort(names.begin(), names.end(), wildcard::listedBefore);
  std::sort(leftOut.begin(), leftOut.end(), wildcard::listedBefore);
  return true;
}

int printEntries(const std::string& directory, const std::vector<std::string>& patterns) {
  HostFiles host;
  std::vector<std::string> names;
  std::vector<std::string> leftOut;
  if (!entryNames(host, hostPath(host, directory), patterns, names, leftOut)) {
    std::cerr << "tamblo: " << shown(directory) << " is no directory that can be read\n";
    return kExitFailure;
  }
  for (const std::string& name : names)
    std::cout << name << '\n';
  std::cout.flush();
  for (const std::string& name : leftOut)
    std::cerr << "tamblo: left out, no entry line can name it: \"" << shown(name) << "\"\n";
  return kExitComplete;
}

}  // namespace tamblo
