// The pieces of a "[copy_file]" entry.
#pragma once

#include <cstddef>
#include <string>

namespace tamblo {

// Reads the token of `line` that starts at or after `pos` (blanks and tabs skipped): bytes
// up to a blank or tab outside double quotes, the quotes kept. Leaves `pos` on the byte
// that ended it. False, with `token` empty, when only blanks and tabs are left.
bool readToken(const std::string& line, std::size_t& pos, std::string& token);

// Reduces a name pattern to the fixed text that the rename replaces: with its quotes
// removed, one trailing and one leading "*" dropped; unchanged when neither is there or
// when it is shorter than two bytes.
void stripPattern(std::string& pattern);

}  // namespace tamblo
