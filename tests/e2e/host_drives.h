// The drives that a case's scripts name ("d:\site", the scratch "c:\temp"), set up for one
// run from the case's `drives/<letter>/` trees in the work directory.
//
// POSIX: the interpreter maps drive letters into TAMBLO_DRIVES=<work>/drives; nothing to do.
// Windows: the letters are the system's own. Each tree is moved onto its drive before the
// run and back after it: drives/c/temp/ onto C:\temp, the interpreter's scratch directory,
// drives/<x>/ onto X:\. Only roots that hold a file `.tamblo-test-drive` are used, since
// their contents are replaced.
#pragma once

#include <filesystem>
#include <string>

namespace tamblo::test {

class HostDrives {
 public:
  explicit HostDrives(std::filesystem::path workDrives) : workDrives_(std::move(workDrives)) {}

  // Puts the trees in place; the reason when a drive the case needs cannot be used.
  std::string setUp();
  // Brings what the run left on the drives back into the work directory.
  void collect();

 private:
  std::filesystem::path workDrives_;
};

}  // namespace tamblo::test
