#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "command.h"
#include "console.h"

namespace tamblo {

void flushOutput() {
  std::cout.flush();
  std::fflush(stdout);
}

namespace cmd {

// Every command is a line for the command interpreter that COMSPEC names (cmd.exe when
// it names none), started in this console with our standard handles.
void runLine(std::string_view line) {
  flushOutput();
  std::system(std::string(line).c_str());
}

void run(const Pause& pause) {
  runLine(render(pause));
}

void run(const Shell& shell) {
  runLine(render(shell));
}

}  // namespace cmd
}  // namespace tamblo
