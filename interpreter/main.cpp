#include "driver.h"
#include "interruption.h"

int main(int argc, char** argv) {
  // Signals stop a run where it stands rather than the process.
  tamblo::catchInterruptions();
  return tamblo::runTamblo(argc, argv);
}
