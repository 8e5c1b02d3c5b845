#include "command.h"

namespace tamblo::cmd {

// cmd.exe's own copy, with its wildcard destinations.
void run(const Copy& copy) {
  runLine(render(copy));
}

// One command line per copy, as the interpreter always handed them over.
void run(const std::vector<Copy>& copies) {
  for (const Copy& copy : copies)
    run(copy);
}

}  // namespace tamblo::cmd
