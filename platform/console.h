// Our side of the console shared with the commands we start.
#pragma once

namespace tamblo {

// Pushes out everything we have written so far, so that it comes before whatever a
// command started next prints on the same console.
void flushOutput();

}  // namespace tamblo
