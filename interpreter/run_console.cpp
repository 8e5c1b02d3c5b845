#include "run_console.h"

#include <iostream>

namespace tamblo {

RunConsole::RunConsole(ConsoleChoices choices, const Durability& tally)
    : choices_(choices), progress_(Progress::wanted(choices.quiet), tally) {
  if (choices_.quiet)
    hold_.emplace();
}

void RunConsole::entryStarting(std::string_view section, std::string_view file, bool command) {
  progress_.entryStarting(section, file, !command);
  if (command) {
    progress_.erase();
    return;
  }
  if (hold_)
    hold_->hold();
}

void RunConsole::entryDone(bool done, bool command) {
  if (hold_)
    hold_->release(!done);
  progress_.entryDone(done && command);
}

bool RunConsole::active() const {
  return choices_.quiet || choices_.verbose || progress_.draws();
}

void RunConsole::ending() {
  if (ended_)
    return;
  ended_ = true;
  progress_.erase();
  if (choices_.verbose) {
    std::cout.flush();
    std::cerr << progress_.summary() << '\n';
  }
}

}  // namespace tamblo
