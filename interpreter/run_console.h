// The console of a real run beyond its script's lines: the progress line of a long run,
// the entries' lines held back by -q (shown for one that fails), and the summary of -v.
// The driver tells it of each entry it carries out.
#pragma once

#include <optional>
#include <string_view>

#include "console.h"
#include "durability.h"
#include "progress.h"

namespace tamblo {

struct ConsoleChoices {
  bool quiet = false;    // the entries' own lines shown only for one that fails
  bool verbose = false;  // the summary at the end
};

class RunConsole {
 public:
  RunConsole(ConsoleChoices choices, const Durability& tally);

  // An entry of `section` about to be carried out on `file`; a command line is left
  // the terminal to itself.
  void entryStarting(std::string_view section, std::string_view file, bool command);
  // The entry carried out, or not (`done`); a command line that ran is counted.
  void entryDone(bool done, bool command);
  // The run ends: the progress line erased, and the summary said when asked for.
  void ending();

  // Whether it does anything at all; a run without it need not tell it of entries.
  bool active() const;

 private:
  ConsoleChoices choices_;
  Progress progress_;
  std::optional<OutputHold> hold_;
  bool ended_ = false;
};

}  // namespace tamblo
