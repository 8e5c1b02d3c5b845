#include "gb18030.h"

namespace tamblo {

// File names are in the system's code page, the one scripts are written in: there is
// no other spelling to look for.
std::optional<std::string> utf8Spelling(std::string_view /*name*/) {
  return std::nullopt;
}

}  // namespace tamblo
