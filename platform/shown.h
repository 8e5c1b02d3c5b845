// Texts of the script as messages echo them.
#pragma once

#include <string>
#include <string_view>

namespace tamblo {

// `text` as it stands, or, when it runs to many KiB, its beginning and end around "...":
// a line of a megabyte helps nobody on a console.
std::string shown(std::string_view text);

// The same between double quotes, for texts whose blanks count.
std::string quoted(std::string_view text);

}  // namespace tamblo
