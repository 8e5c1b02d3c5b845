// Our side of the console shared with the commands we start: what we wrote pushed out
// before a command prints, and output silenced while a check runs the entries.
#pragma once

#include <string>

namespace tamblo {

// Pushes out everything we have written so far, so that it comes before whatever a
// command started next prints on the same console.
void flushOutput();

// Pushes out what is left and tells whether everything written to standard output got
// there; when not, `err` says why.
bool outputWritten(std::string* err);

// Standard output and standard error sent nowhere while this lives, what the commands
// and the operations print included; both are given back as they were.
class QuietOutput {
 public:
  QuietOutput();
  ~QuietOutput();
  QuietOutput(const QuietOutput&) = delete;
  QuietOutput& operator=(const QuietOutput&) = delete;

 private:
  int saved_[2] = {-1, -1};
};

}  // namespace tamblo
