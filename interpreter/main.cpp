#include "driver.h"

int main(int argc, char** argv) {
  return tamblo::runTamblo(argc, argv);
}
