// Whether what is shown on standard output is coloured: the diffs and the check's report.
#pragma once

#include "options.h"

namespace tamblo {

// Asked always or never, it is so; otherwise on a terminal, unless NO_COLOR (`noColour`,
// null when unset) holds anything.
bool colourWanted(ColourChoice choice, const char* noColour, bool terminal);

// colourWanted() for this process's standard output and environment.
bool outputColoured(ColourChoice choice);

}  // namespace tamblo
