// What `tamblo --help` and `tamblo --version` print.
#pragma once

#include <string>

namespace tamblo {

std::string usageText();
std::string versionText();

}  // namespace tamblo
