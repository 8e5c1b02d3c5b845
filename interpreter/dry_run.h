// What a dry run would have changed, shown from its staging area.
#pragma once

#include <cstddef>
#include <string>

#include "staging.h"
#include "state.h"

namespace tamblo {

// Prints the unified diff of every file the staging holds that differs from the file it
// would replace (the interpreter's scratch files under c:\temp left out), by name, then
// the summary line; coloured when `colour`. False when a
// file or the staging area could not be read, output could not be written, or a signal
// stopped it (interrupted() tells).
// Files are named as the script spelt them (state.scriptSpellings), else as scriptName().
bool showChanges(Staging& staging, const State& state, bool colour);

// Remembers how the script spells `scriptPath`, a file or directory an entry wrote.
void rememberSpelling(State& state, const std::string& scriptPath);

// Host paths as a script would name them, as the diff's headers do: `D:\site\a.html` on a
// drive, a relative path under the working directory, else the host path itself. The
// drives' directory and the working directory are read once, when it is made.
class ScriptNames {
 public:
  ScriptNames();
  std::string operator()(const std::string& hostPath) const;

 private:
  std::string drives_, here_;
};

// One host path named so.
std::string scriptName(const std::string& hostPath);

}  // namespace tamblo
