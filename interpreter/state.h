// The one state object of a run: the line buffers, the mode and the case flag that the
// driver and the operations share, what the last entry met, and the host paths service
// with what the replacements learnt of directories.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "directory_cache.h"
#include "durability.h"
#include "file_system.h"
#include "journal.h"
#include "scratch_lock.h"
#include "text_stream.h"

namespace tamblo {

class RunConsole;

// One enumerator per section keyword.
enum class OperationMode : std::uint8_t {
  txt_content_replace = 0,
  txt_content_replace_no_case = 1,
  copy_file = 2,
  txt_content_replace_txt = 3,
  system_command = 4,
};

// What a run is asked to do with its script.
enum class RunKind : std::uint8_t {
  run,    // carry out every entry
  check,  // report the problems that can be known before anything is written
  diff,   // carry out every entry into a staging area and show what would change
};

// What the replacements of an entry found in their sources, for the check's warnings:
// the files replaced whole, the occurrences in them, and the first source whose lines
// end in LF alone (written back with CR LF).
struct ReplacementFindings {
  std::size_t files = 0;
  std::size_t replacements = 0;
  std::string lfSource;
};

struct State {
  // The file system every entry works in, chosen by the driver for the run kind: the
  // host's own files, or a staging area over them.
  explicit State(FileSystem& fileSystem) : files(fileSystem), hostPaths(fileSystem) {}

  FileSystem& files;
  RunKind kind = RunKind::run;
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
  std::size_t fileThreads = 2;       // that a large source is replaced on
  std::size_t workers = 1;           // that prepare a real run's files ahead
  std::size_t commandsNotRun = 0;    // by a dry run
  bool colour = false;               // the diff and the check's report coloured
  bool pause = true;                 // the run ends waiting for a key
  // Told of each entry a run or a dry run carries out; null in a check.
  RunConsole* console = nullptr;
  // What the last entry met: why it failed, and what it did that was likely not meant
  // (a target left as it was). The driver clears both before each entry.
  std::string failure;
  std::size_t failureLine = 0;  // the script line it is about; 0: the entry's first line
  std::vector<std::string> warnings;
  // Noted by the replacements of a check only (checkFindings()); the check clears it.
  ReplacementFindings findings;
  // What was learnt of directories, forgotten after every entry that is not a
  // replacement: any other operation may change directories behind it.
  HostPaths hostPaths;
  // Held by a real run from its first use of the scratch files to its end.
  ScratchLock scratchLock;
  // The directories (as the script names them) already rid of what killed runs left.
  std::unordered_set<std::string> sweptDirectories;
  // The file systems a real run put files in place on, synced before it reports its end.
  Durability durability;
  // What a real run changes, noted so that it can be undone; null without a journal.
  Journal* journal = nullptr;
  // A run that fails or is stopped takes itself back; a check warns of what cannot be.
  bool allOrNothing = false;
  // What a dry run wrote, by absolute host path, as the script spells it: the diff names
  // files so.
  std::unordered_map<std::string, std::string> scriptSpellings;
};

// Whom the run's writes are to be told of: nobody in a check or a dry run, which write
// into a staging area only.
inline Durability* writtenFiles(State& state) {
  return state.kind == RunKind::run ? &state.durability : nullptr;
}

// Whom the replacements tell what they found: the check alone, which warns of it.
inline ReplacementFindings* checkFindings(State& state) {
  return state.kind == RunKind::check ? &state.findings : nullptr;
}

// How the run reads and writes the files of its entries; the script is always read as
// CR LF text.
inline LineEnds fileLineEnds(const State& state) {
  return state.keepLineEnds ? LineEnds::kept : LineEnds::crlf;
}

}  // namespace tamblo
