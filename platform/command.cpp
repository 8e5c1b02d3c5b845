/*
 * Turns each command value into its line by plain concatenation; nothing is run here.
 */
#include "command.h"

namespace tamblo::cmd {

std::string render(const Listing& listing) {
  return "dir /B \"" + listing.directory + "\\" + listing.pattern + "\" > " + listing.listFile;
}

std::string render(const Copy& copy) {
  // With quoteSource false, source a.txt and destination b give: copy /Y a.txt "b".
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
