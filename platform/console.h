// Our side of the console shared with the commands we start.
#pragma once

#include <string>

namespace tamblo {

// Pushes out everything we have written so far, so that it comes before whatever a
// command started next prints on the same console.
void flushOutput();

// Pushes out what is left and tells whether everything written to standard output got
// there; when not, `err` says why.
bool outputWritten(std::string* err);

}  // namespace tamblo
