#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "cmd_messages.h"
#include "command.h"
#include "console.h"
#include "directory.h"
#include "gb18030.h"
#include "host_path.h"
#include "shown.h"
#include "text_stream.h"
#include "wildcard.h"

namespace tamblo::cmd {

namespace {

bool hasWildcard(std::string_view name) {
  return name.find_first_of("*?") != name.npos;
}

// The names of the files in a directory that the pattern matches (every name when it is
// empty): a directory is not a file to copy, nor is a link to one. A name that Windows
// could not hold is never listed: one holding a line end would pair its halves with the
// wrong files, one holding a separator would be read as a path by whoever copies it, and
// one ending in a dot or blank would lose that end in a new name. A `foreign` pattern (of
// a path that is not UTF-8) also matches as its UTF-8 spelling; `converted` tells whether
// a name matched so. False when the directory cannot be read.
bool matchingNames(FileSystem& files, const std::string& directory, std::string_view pattern,
                   bool foreign, std::vector<std::string>& names, bool& converted) {
  const std::optional<std::string> spelling = foreign ? utf8Spelling(pattern) : std::nullopt;
  return bool(forEachNonDirectory(files, directory, [&](std::string_view name) {
    if (!isWindowsFileName(name))
      return;
    if (pattern.empty() || wildcard::matches(pattern, name)) {
      names.emplace_back(name);
    } else if (spelling && wildcard::matches(*spelling, name)) {
      names.emplace_back(name);
      converted = true;
    }
  }));
}

// Where a listing looks, and for what.
struct Place {
  std::string wanted;     // the directory and the pattern, as the script joins them
  std::string directory;  // on the host
  std::string pattern;    // empty: every name
  bool respelled = false;
};

// The pattern is taken whole, its quotes dropped; a separator in it moves the listing
// into a subdirectory.
Place placeOf(FileSystem& files, const Listing& listing, ConvertedNames* converted) {
  Place place;
  place.wanted = listing.directory + '\\';
  for (char c : listing.pattern) {
    if (c != '"')
      place.wanted += c;
  }
  const std::string& wanted = place.wanted;
  std::size_t cut = wanted.find_last_of("\\/");
  place.directory =
      hostPath(files, std::string_view(wanted).substr(0, cut + 1), nullptr, converted);
  place.pattern = wanted.substr(cut + 1);
  if (place.pattern == "." || place.pattern == "..") {
    // Names of directories, found as any path is, so never above a drive's root.
    place.directory = hostPath(files, wanted, nullptr, converted);
    place.pattern.clear();
  }
  return place;
}

// A plain name of a directory lists what the directory holds.
void enterNamedDirectory(FileSystem& files, Place& place, bool foreign) {
  std::string named = findEntry(files, place.directory, place.pattern);
  if (const std::optional<std::string> spelling =
          foreign ? utf8Spelling(place.pattern) : std::nullopt;
      spelling && !isDirectory(files, named) &&
      isDirectory(files, findEntry(files, place.directory, *spelling))) {
    named = findEntry(files, place.directory, *spelling);
    place.respelled = true;
  }
  if (isDirectory(files, named)) {
    place.directory = std::move(named);
    place.pattern.clear();
  }
}

// The names in the order the listing gives them, one a line.
bool writeList(TextWriter& list, std::vector<std::string>& names, const Listing& listing,
               std::string* err) {
  std::sort(names.begin(), names.end(), wildcard::listedBefore);
  for (const std::string& name : names) {
    list.write(name);
    list.put('\n');
  }
  if (!list.close()) {
    *err = "write " + listing.listFile + " failed: " + messageFor(errno);
    return false;
  }
  return true;
}

}  // namespace

bool listInProcess(FileSystem& files, const Listing& listing, std::string* err,
                   ConvertedNames* converted) {
  flushOutput();
  // The redirection is opened first: the list is created or emptied whatever is found.
  TextWriter list;
  if (!list.open(files, hostPath(files, listing.listFile))) {
    std::fprintf(stderr, "%s\n", kPathNotFound);
    *err = "open " + listing.listFile + " failed.";
    return false;
  }
  Place place = placeOf(files, listing, converted);
  const bool foreign = !isUtf8(place.wanted);
  if (!place.pattern.empty() && !hasWildcard(place.pattern))
    enterNamedDirectory(files, place, foreign);

  std::vector<std::string> names;
  if (!isDirectory(files, place.directory) ||
      !matchingNames(files, place.directory, place.pattern, foreign, names, place.respelled)) {
    std::fprintf(stderr, "%s\n", kPathNotFound);
    *err = "list " + shown(listing.directory) + " failed: " + kPathNotFound;
    return false;
  }
  if (place.respelled && converted)
    converted->found(place.wanted);
  if (names.empty())
    std::fputs("File Not Found\n", stderr);
  return writeList(list, names, listing, err);
}

bool run(FileSystem& files, const Listing& listing, std::string* err, ConvertedNames* converted) {
#ifdef _WIN32
  // cmd.exe's own dir, with its matching and order, redirected into the list file. Its
  // exit status is the same for a directory that holds no match and one that is
  // missing, so only a listing that could not be started fails here. A staging area is
  // listed in-process: cmd.exe would write the list itself, outside it.
  if (files.writesInPlace())
    return runLine(render(listing), err);
#endif
  return listInProcess(files, listing, err, converted);
}

}  // namespace tamblo::cmd
