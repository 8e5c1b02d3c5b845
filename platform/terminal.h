// What the standard descriptors are connected to, for what is drawn on a terminal only.
#pragma once

#include <cstddef>

namespace tamblo {

// Whether `fd` is a terminal.
bool isTerminal(int fd);

// Whether `a` and `b` are both the one terminal, so that what goes to either is seen on
// the same lines.
bool sameTerminal(int a, int b);

// The width of the terminal `fd`, in columns; 80 when it does not say.
std::size_t terminalColumns(int fd);

}  // namespace tamblo
