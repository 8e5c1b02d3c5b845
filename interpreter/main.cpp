#include "driver.h"
#include "interruption.h"
#include "messages.h"

int main(int argc, char** argv) {
  // Signals stop a run where it stands rather than the process.
  tamblo::catchInterruptions();
  tamblo::useMessageCatalogue(argv[0]);
  return tamblo::runTamblo(argc, argv);
}
