/*
 * Records why an entry failed and returns false, so callers can fail in one statement.
 */
#include <iostream>

#include "interruption.h"
#include "operations.h"

namespace tamblo {

bool failEntry(State& state, std::string_view message, std::string_view reason) {
  state.failure = reason.empty() ? message : reason;
  if (!interrupted())
    std::cout << message << '\n';
  return false;
}

}  // namespace tamblo
