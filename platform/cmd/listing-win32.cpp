#include "command.h"
#include "file_system.h"

namespace tamblo::cmd {

// cmd.exe's own dir, with its matching and order, redirected into the list file. Its
// exit status is the same for a directory that holds no match and one that is missing,
// so only a listing that could not be started fails here. A staging area is listed
// in-process: cmd.exe would write the list itself, outside it.
bool run(FileSystem& files, const Listing& listing, std::string* err, ConvertedNames* converted) {
  if (!files.writesInPlace())
    return listInProcess(files, listing, err, converted);
  return runLine(render(listing), err);
}

}  // namespace tamblo::cmd
