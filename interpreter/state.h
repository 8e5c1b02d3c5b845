// The one state object of a run: the line buffers, the mode and the case flag that the
// driver and the operations share, and what the replacements learnt of directories.
#pragma once

#include <cstdint>
#include <string>

#include "directory_names.h"
#include "text_stream.h"

namespace tamblo {

// One enumerator per section keyword.
enum class OperationMode : std::uint8_t {
  txt_content_replace = 0,
  txt_content_replace_no_case = 1,
  copy_file = 2,
  txt_content_replace_txt = 3,
  system_command = 4,
};

struct State {
  std::string scriptLine;
  std::string findText;
  std::string replaceText;
  std::string sourcePath;
  std::string targetPath;
  OperationMode operationMode = OperationMode::txt_content_replace;
  bool ignoreCase = false;
  TextReader scriptStream;
  std::size_t scriptLineNumber = 0;  // of the last script line read
  bool keepLineEnds = false;         // files written byte for byte, not with CR LF
  // Kept across the entries of replacement sections only: any other operation may
  // change directories behind it.
  DirectoryNames directoryNames;
};

// How the run reads and writes the files of its entries; the script is always read as
// CR LF text.
inline LineEnds fileLineEnds(const State& state) {
  return state.keepLineEnds ? LineEnds::kept : LineEnds::crlf;
}

// Reads the next line of a text stream into `line` (the LF taken off, the text cut at a
// NUL byte). False once the stream has ended, and on every read after that.
bool readLine(TextReader& stream, std::string& line);

// The next line of the script into `line`, counted.
bool readScriptLine(State& state, std::string& line);

}  // namespace tamblo
