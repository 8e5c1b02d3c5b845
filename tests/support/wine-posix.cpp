/*
 * Answers false without probing, as a POSIX build needs no Wine.
 */
#include "wine.h"

namespace tamblo::test {

bool runningUnderWine() {
  return false;
}

}  // namespace tamblo::test
