// The check's warnings on what a script may say but rarely means, found from its lines
// and the files as they stand.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "state.h"

namespace tamblo {

struct LineWarning {
  std::size_t line;
  std::string text;
};

// On the parameter lines of the section just read at `sectionLine`: a find text or a
// replacement with blanks or tabs at an end, a source on a drive that is not mapped, and
// a target directory that does not exist and is named like a file.
std::vector<LineWarning> parameterWarnings(const State& state, std::size_t sectionLine);

// A source path on a drive that is not mapped; empty for any other.
std::string unmappedSourceWarning(std::string_view source);

// A command line whose command /bin/sh will not find; empty when it will, when the line
// alone does not tell, or when COMSPEC names the interpreter that runs the lines.
std::string commandWarning(std::string_view line);

}  // namespace tamblo
