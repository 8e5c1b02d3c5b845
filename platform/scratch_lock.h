// One run at a time in the interpreter's scratch directory. Its files have fixed names, so
// two runs that used them together would exchange lists and blocks; a run holds this lock
// from its first use of the directory to its end, and a second run waits for it. The
// system lets go of it when the process ends, however it ends.
#pragma once

#include <string>

#include "descriptor.h"

namespace tamblo {

class ScratchLock {
 public:
  ScratchLock() = default;
  ScratchLock(const ScratchLock&) = delete;
  ScratchLock& operator=(const ScratchLock&) = delete;

  bool held() const { return held_; }

  // Takes the lock on the scratch directory `directory` (host path) through the file
  // `lockFile` inside it, waiting while another run holds it: `waiting` is called once
  // when it must wait. False, with the reason in `err`, when the lock cannot be had or a
  // signal stopped the wait (interrupted() then tells).
  bool take(const std::string& lockFile, void (*waiting)(), std::string* err);

 private:
  Descriptor file_;  // on Windows opened without sharing, which is the lock there
  bool held_ = false;
};

}  // namespace tamblo
