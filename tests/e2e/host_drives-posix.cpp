/*
 * Moves no files and reports success through setUp's empty string.
 */
#include "host_drives.h"

namespace tamblo::test {

std::string HostDrives::setUp() {
  return "";
}

void HostDrives::collect() {}

}  // namespace tamblo::test
