// tamblo --entries DIR [PATTERN]...: the entry lines that name the files under a
// directory, to be appended to a script.
#pragma once

#include <string>
#include <vector>

#include "file_system.h"

namespace tamblo {

// The names of the regular files under the host directory `root`, relative to it with
// `\` between names, in listing order; only those whose own name matches one of
// `patterns` (as a listing matches them) when there are any. A name that an entry line
// cannot hold (one Windows could not, a top-level one that begins with a blank or `[`)
// is left out and put into `leftOut`. False when `root` cannot be read.
bool entryNames(FileSystem& files, const std::string& root,
                const std::vector<std::string>& patterns, std::vector<std::string>& names,
                std::vector<std::string>& leftOut);

// Prints the entry lines of the files under `directory` (a script path or a host path) on
// standard output and one line on standard error for each name left out; the exit
// status.
int printEntries(const std::string& directory, const std::vector<std::string>& patterns);

}  // namespace tamblo
