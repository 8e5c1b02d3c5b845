#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command.h"
#include "console.h"

namespace tamblo::cmd {

// Every command is a line for the command interpreter that COMSPEC names (cmd.exe when
// it names none), started in this console with our standard handles.
bool runLine(const std::string& line, std::string* err) {
  flushOutput();
  if (std::system(line.c_str()) == -1) {
    *err = std::string(std::strerror(errno)) + ".";
    return false;
  }
  return true;
}

void run(const Pause& pause) {
  std::string ignored;
  runLine(render(pause), &ignored);
}

void run(const Shell& shell) {
  std::string ignored;
  runLine(render(shell), &ignored);
}

}  // namespace tamblo::cmd
