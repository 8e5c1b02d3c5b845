#include <cstdlib>

#include "command.h"
#include "console.h"
#include "interruption.h"

namespace tamblo::cmd {

// cmd.exe's own copy, with its wildcard destinations and its messages; its exit status
// tells a copy that failed.
bool run(FileSystem& /*files*/, const Copy& copy, std::string* err, Durability* /*durability*/) {
  if (interrupted())
    return false;
  flushOutput();
  if (std::system(render(copy).c_str()) != 0) {
    *err = "copy " + copy.source + " to " + madeDestination(copy) + " failed.";
    return false;
  }
  return true;
}

// One command line per copy, as the interpreter always handed them over.
bool run(FileSystem& files, const std::vector<Copy>& copies, std::string* err,
         Durability* durability, ConvertedNames* /*converted*/) {
  for (const Copy& copy : copies) {
    if (!run(files, copy, err, durability))
      return false;
  }
  return true;
}

}  // namespace tamblo::cmd
