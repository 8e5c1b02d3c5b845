#include "command.h"

namespace tamblo::cmd {

// cmd.exe's own dir, with its matching and order, redirected into the list file. Its
// exit status is the same for a directory that holds no match and one that is missing,
// so only a listing that could not be started fails here.
bool run(FileSystem& /*files*/, const Listing& listing, std::string* err,
         ConvertedNames* /*converted*/) {
  return runLine(render(listing), err);
}

}  // namespace tamblo::cmd
