#include "command.h"

namespace tamblo::cmd {

// cmd.exe's own dir, with its matching and order, redirected into the list file.
void run(const Listing& listing) {
  runLine(render(listing));
}

}  // namespace tamblo::cmd
