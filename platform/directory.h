// Directory creation on the host.
#pragma once

#include <string>

namespace tamblo {

// One creation request for one directory (host path); the outcome is the caller's to
// ignore, as the interpreter does: an existing directory is as good as a new one.
bool makeDirectory(const std::string& hostPath);

// Creates every missing directory of a host path.
bool makeDirectories(const std::string& hostPath);

}  // namespace tamblo
