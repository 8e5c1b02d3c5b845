#include "command.h"

namespace tamblo::cmd {

// cmd.exe's own copy, with its wildcard destinations.
void run(const Copy& copy) {
  runLine(render(copy));
}

}  // namespace tamblo::cmd
