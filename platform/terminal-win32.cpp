#include <io.h>

#include "terminal.h"

namespace tamblo {

bool isTerminal(int fd) {
  return ::_isatty(fd) != 0;
}

// A console shows all it is given on its lines: taken as one whenever both are consoles.
bool sameTerminal(int a, int b) {
  return isTerminal(a) && isTerminal(b);
}

std::size_t terminalColumns(int /*fd*/) {
  return 80;
}

}  // namespace tamblo
