// The host's own files, for tests that work on them directly rather than through a run.
#pragma once

#include "file_system.h"

namespace tamblo::test {

inline FileSystem& hostFiles() {
  static HostFiles files;  // holds nothing: every call is the system's
  return files;
}

}  // namespace tamblo::test
