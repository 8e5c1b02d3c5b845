// Standard output and standard error sent nowhere while this lives, what the commands
// and the operations print included; both are given back as they were.
#pragma once

namespace tamblo {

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
