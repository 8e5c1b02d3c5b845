
#include <algorithm>
#include <cstdio>
#include <vector>

#include "command.h"
#include "console.h"
#include "directory.h"
#include "host_path.h"
#include "text_stream.h"
#include "wildcard.h"

namespace tamblo::cmd {

namespace {

constexpr const char* kPathNotFound = "The system cannot find the path specified.\n";

bool hasWildcard(std::string_view name) {
  return name.find_first_of("*?") != name.npos;
}

// The names in a directory that the pattern matches (every name when it is empty),
// without `.` and `..`. A name holding a line end cannot be one line of the list, and
// would pair its halves with the wrong files, so it is never listed. False when the
// directory cannot be read.
bool matchingNames(const std::string& directory, std::string_view pattern,
                   std::vector<std::string>& names) {
  return forEachEntry(directory, [&](std::string_view name) {
    if (name.find_first_of("\r\n") == name.npos &&
        (pattern.empty() || wildcard::matches(pattern, name))) {
      names.emplace_back(name);
    }
  });
}

}  // namespace

void run(const Listing& listing) {
  flushOutput();
  // The redirection is opened first: the list is created or emptied whatever is found.
  TextWriter list;
  if (!list.open(hostPath(listing.listFile))) {
    std::fputs(kPathNotFound, stderr);
    return;
  }

  // The pattern is taken whole, its quotes dropped; a separator in it moves the listing
  // into a subdirectory.
  std::string wanted = listing.directory + '\\';
  for (char c : listing.pattern) {
    if (c != '"')
      wanted += c;
  }
  std::size_t cut = wanted.find_last_of("\\/");
  std::string directory = hostPath(std::string_view(wanted).substr(0, cut + 1));
  std::string pattern = wanted.substr(cut + 1);
  // A plain name of a directory lists what the directory holds.
  if (!pattern.empty() && !hasWildcard(pattern)) {
    std::string named = findEntry(directory, pattern);
    if (isDirectory(named)) {
      directory = std::move(named);
      pattern.clear();
    }
  }

  std::vector<std::string> names;
  if (!isDirectory(directory) || !matchingNames(directory, pattern, names)) {
    std::fputs(kPathNotFound, stderr);
  } else if (names.empty()) {
    std::fputs("File Not Found\n", stderr);
  }
  std::sort(names.begin(), names.end(), wildcard::listedBefore);
  for (const std::string& name : names) {
    list.write(name);
    list.put('\n');
  }
  list.close();
}

}  // namespace tamblo::cmd
