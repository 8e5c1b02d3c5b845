// Lines of scripts and of the lists they name, as the interpreter reads them.
#pragma once

#include <string>

#include "state.h"
#include "text_stream.h"

namespace tamblo {

// Reads the next line of a text stream into `line` (the LF taken off, the text cut at a
// NUL byte). False once the stream has ended, and on every read after that.
bool readLine(TextReader& stream, std::string& line);

// The next line of the script into `line`, counted.
bool readScriptLine(State& state, std::string& line);

}  // namespace tamblo
