#include "operations.h"

namespace tamblo {

// Not built yet: the entry fails, so the run stops with this section's failure message.
bool txt_content_replace_txt(State&) {
  return false;
}

}  // namespace tamblo
