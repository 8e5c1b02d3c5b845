// The sections a script may open, in one table: the section line, the parameter lines
// that follow it, the operation that carries out its entries, the line a failed entry
// prints and what --help says of it. The driver, the check and --help read it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "state.h"

namespace tamblo {

// One parameter line: its name in --help and the manual page, and the buffer it fills.
struct Parameter {
  std::string_view name;
  std::string State::*buffer;
};

struct Section {
  std::string_view name;  // the section line, exactly
  OperationMode mode;
  std::span<const Parameter> parameters = {};  // in script order
  std::optional<bool> ignoreCase = {};         // set by the section line; none: left as it was
  bool (*operation)(State&) = nullptr;         // null: the driver runs the entry itself
  std::string_view failure = {};               // printed when an entry fails
  // --help's words for the entries, after the parameter lines; a section with the
  // parameter lines of the one above is described as a variant of it.
  std::string_view entries;
};

// Every section, in the order --help and the manual page tell them.
std::span<const Section> sections();

const Section& sectionOf(OperationMode mode);

// The section that `line` names (the whole line, exactly), or null.
const Section* sectionNamed(std::string_view line);

// The names of the section's parameter lines, "find text, replacement, ...", in the
// user's language.
std::string parameterNames(const Section& section);

// Every section line, "[a], [b] and [c]".
std::string sectionNames();

// Reads the parameter lines of the section line in `scriptLine` and sets the mode.
// False for an unknown section line or parameter lines missing.
bool switchOperationMode(State& state);

// Why the section line in `scriptLine`, script line `line`, could not be switched to: an
// unknown section, or the script ending inside its parameter lines.
std::string sectionLineProblem(const State& state, std::size_t line);

}  // namespace tamblo
