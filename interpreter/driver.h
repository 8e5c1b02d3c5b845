// The script driver: banner, section switch, dispatch and the closing pause; the options
// are read in options.h.
#pragma once

#include <cstddef>
#include <string>

#include "state.h"

namespace tamblo {

// Exit statuses of a run.
inline constexpr int kExitComplete = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Why the script was read no further at a line too long.
std::string lineTooLongProblem();

// Runs the entry line in `scriptLine`; false when it failed, with the reason in
// `failure`. A dry run prints a command line instead of running it.
bool runEntry(State& state);

// A run asked to stop by a signal says where (at the entry on script line `line`, or after
// it), and ends without the pause: whoever sent the signal wants it over. 128 + the
// signal's number.
int stopped(const std::string& scriptPath, std::size_t line, bool inEntry);

// The whole program, given main()'s arguments. A run stopped by a signal (once
// catchInterruptions() is in force) ends with 128 + the signal's number.
int runTamblo(int argc, char** argv);

}  // namespace tamblo
