/*
 * Script lines pass through the plain reader, which cuts them at a NUL, and are then counted.
 */
#include "read_line.h"

namespace tamblo {

bool readLine(TextReader& stream, std::string& line) {
  line.clear();
  if (!stream.readLine(line))
    return false;
  if (std::size_t nul = line.find('\0'); nul != std::string::npos)
    line.resize(nul);
  return true;
}

bool readScriptLine(State& state, std::string& line) {
  if (!readLine(state.scriptStream, line))
    return false;
  // Not reached at the end, so the number stays at the last line read.
  ++state.scriptLineNumber;
  return true;
}

}  // namespace tamblo
