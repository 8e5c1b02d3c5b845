/*
 * Cuts script paths into directory and name, fills wildcard destinations from the source's name,
 * and renders command values as command lines by plain concatenation.
 */
#include "command.h"

#include "wildcard.h"

namespace tamblo::cmd {

SplitPath splitLast(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/");
  // Without a separator the drive's colon is the cut: "c:a.txt" gives "c:" and "a.txt".
  if (cut == path.npos && path.size() >= 2 && path[1] == ':')
    cut = 1;
  if (cut == path.npos)
    return {{}, path};
  return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

std::string madeDestination(const Copy& copy) {
  const auto [directory, name] = splitLast(copy.destination);
  if (name.find_first_of("*?") == name.npos)
    return copy.destination;
  // The directory part still ends in its separator or colon, so the name follows directly.
  return std::string(directory) + wildcard::destinationName(splitLast(copy.source).name, name);
}

std::string render(const Listing& listing) {
  // Files only, hidden and system ones left out as without the switch.
  return "dir /B /A:-D-H-S \"" + listing.directory + "\\" + listing.pattern + "\" > " +
         listing.listFile;
}

std::string render(const Copy& copy) {
  std::string source = copy.quoteSource ? "\"" + copy.source + "\"" : copy.source;
  return "copy /Y " + source + " \"" + copy.destination + "\"";
}

std::string render(const Pause&) {
  return "pause";
}

std::string render(const Shell& shell) {
  return shell.program;
}

}  // namespace tamblo::cmd
