// The check of a script before it runs.
#pragma once

#include <string>

#include "state.h"

namespace tamblo {

// Reads the whole script and prints every problem that can be known before anything is
// written, one line each (`SCRIPT:LINE: error: TEXT` or `... warning: ...`), in the
// order of the lines, and once a `... note: ...` at the first line whose path was found
// through the UTF-8 spelling of its names, which changes no status. The entries are carried out
// into the staging area in force, their console lines silenced, so that each meets the files as the
// entries before it leave them; command lines are not run. 0 without errors, 1 with; 128 + N after
// signal N.
int checkScript(State& state, const std::string& scriptPath);

}  // namespace tamblo
