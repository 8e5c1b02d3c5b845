// Lines of scripts and of the lists they name, as the interpreter reads them.
#pragma once

#include <cstddef>
#include <string>

#include "state.h"
#include "text_stream.h"

namespace tamblo {

// The longest script line read: a device or file that never ends its line would
// otherwise take all the memory there is.
inline constexpr std::size_t kLongestScriptLine = std::size_t{256} * 1024 * 1024;

// Reads the next line of a text stream into `line` (the LF taken off, the text cut at a
// NUL byte). False once the stream has ended, and on every read after that; also at a
// line longer than `limit` bytes, which ends the stream (TextReader::lineTooLong()).
bool readLine(TextReader& stream, std::string& line, std::size_t limit = std::string::npos);

// The next line of the script into `line`, counted. False at a line longer than
// kLongestScriptLine too, which is not counted.
bool readScriptLine(State& state, std::string& line);

// What a run says of a script that ended at a line too long to be read.
std::string scriptLineTooLong(const State& state, const std::string& scriptPath);

}  // namespace tamblo
