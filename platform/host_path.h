// Paths as scripts write them (Windows style) turned into paths of this host.
#pragma once

#include <string>
#include <string_view>

namespace tamblo {

// On POSIX: `\` and `/` both separate components; a leading drive "X:" maps to
// $TAMBLO_DRIVES/x (drive c is created on first use); each existing component is
// found exactly or, failing that, by ASCII case-insensitive match; components that do
// not exist yet are kept as written. On Windows the path is returned unchanged.
std::string hostPath(std::string_view path);

// The directory that drive letters map into ($TAMBLO_DRIVES, or its default under
// the user's data directory). POSIX only.
std::string drivesRoot();

// ASCII case-insensitive equality of two names; other bytes compare exactly.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tamblo
