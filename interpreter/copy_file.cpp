#include "operations.h"

namespace tamblo {

// Not built yet: the entry fails, so the run stops with this section's failure message.
bool copy_file(State&) {
  return false;
}

}  // namespace tamblo
