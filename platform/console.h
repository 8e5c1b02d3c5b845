// Our side of the console shared with the commands we start: what we wrote pushed out
// before a command prints, and output silenced while a check runs the entries.
#pragma once

#include <cstdio>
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

// Standard output held back between hold() and release(), to be passed on or dropped:
// what an entry printed, shown only when it failed. Standard error goes on as it is.
// Where nothing can be held, standard output passes as if it were not. One file serves
// every hold of a run.
class OutputHold {
 public:
  OutputHold();
  ~OutputHold();  // standard output given back, what was held dropped
  OutputHold(const OutputHold&) = delete;
  OutputHold& operator=(const OutputHold&) = delete;

  void hold();
  // Standard output given back, and what was held since hold() written to it when
  // `passOn`.
  void release(bool passOn);

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;            // standard output while it is held
  bool cleanBefore_ = false;  // no write to standard output had failed before hold()
};

}  // namespace tamblo
