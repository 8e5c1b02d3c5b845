#include "read_line.h"

#include "shown.h"

namespace tamblo {

bool readLine(TextReader& stream, std::string& line, std::size_t limit) {
  line.clear();
  if (!stream.readLine(line, nullptr, limit)) {
    if (stream.lineTooLong())
      std::string().swap(line);  // what was read of it is no use
    return false;
  }
  if (std::size_t nul = line.find('\0'); nul != std::string::npos)
    line.resize(nul);
  return true;
}

bool readScriptLine(State& state, std::string& line) {
  if (!readLine(state.scriptStream, line, kLongestScriptLine))
    return false;
  // Editors may mark a UTF-8 script with a byte-order mark; it is no part of its text.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (++state.scriptLineNumber == 1 && line.starts_with(kByteOrderMark))
    line.erase(0, kByteOrderMark.size());
  return true;
}

std::string scriptLineTooLong(const State& state, const std::string& scriptPath) {
  return "line " + std::to_string(state.scriptLineNumber + 1) + " of " + shown(scriptPath) +
         " is longer than " + std::to_string(kLongestScriptLine / (std::size_t{1024} * 1024)) +
         " MiB.";
}

}  // namespace tamblo
