#include <io.h>

#include "staging.h"

namespace tamblo {

Outcome Staging::mayWriteInto(const std::string& directory) {
  return outcomeOf(::_access(directory.empty() ? "." : directory.c_str(), 2));
}

// Drives here are the system's own: no link leads a target out of one that the check
// would have to name.
void Staging::noteOutsideLink(const std::string& /*path*/) {}

}  // namespace tamblo
