// The script driver: banner, section switch, dispatch and the closing pause; the options
// are read in options.h.
#pragma once

#include "state.h"

namespace tamblo {

// Exit statuses of a run.
inline constexpr int kExitComplete = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Reads the parameter lines of the section line in `scriptLine` and sets the mode.
// False for an unknown section line or parameter lines missing.
bool switchOperationMode(State& state);

// The whole program, given main()'s arguments. A run stopped by a signal (once
// catchInterruptions() is in force) ends with 128 + the signal's number.
int runTamblo(int argc, char** argv);

}  // namespace tamblo
