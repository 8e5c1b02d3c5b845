/*
 * Flushes std::cout before stdio, because a synchronized std::cout writes into stdout's buffer.
 */
#include "console.h"

#include <cstdio>
#include <iostream>

namespace tamblo {

void flushOutput() {
  std::cout.flush();
  std::fflush(stdout);
}

}  // namespace tamblo
