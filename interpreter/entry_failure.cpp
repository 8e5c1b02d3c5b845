#include <iostream>

#include "host_path.h"
#include "interruption.h"
#include "operations.h"
#include "shown.h"

namespace tamblo {

bool failEntry(State& state, std::string_view message, std::string_view reason) {
  state.failure = reason.empty() ? message : reason;
  if (!interrupted())
    std::cout << message << '\n';
  return false;
}

bool reachable(State& state, const std::string& path, std::size_t line) {
  if (!isNetworkPath(path))
    return true;
  state.failureLine = line;
  return failEntry(state, "open " + shown(path) + " failed: " + std::string(kNetworkPathRefused));
}

}  // namespace tamblo
