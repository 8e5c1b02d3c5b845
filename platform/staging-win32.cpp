#include "staging.h"

namespace tamblo {

// The host layer's file access on Windows has no staged form yet: a dry run is refused
// rather than let it write for real.
Staging::~Staging() = default;

bool Staging::begin(std::string* err) {
  *err = "a dry run is not available on this host";
  return false;
}

void Staging::leave() {}

std::string Staging::staged(std::string_view hostPath) const {
  return root_ + std::string(hostPath);
}

bool Staging::forEachFile(const std::function<void(const std::string&, const std::string&)>&,
                          std::string*) const {
  return true;
}

const Staging* activeStaging() {
  return nullptr;
}

std::vector<OutsideLink> takeOutsideLinks() {
  return {};
}

}  // namespace tamblo
