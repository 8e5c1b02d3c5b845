// The operations of the script sections. Each finds its entry line in `scriptLine` and its
// parameters in the shared buffers, may read further script lines and leave the buffers
// changed, writes its own console lines, and returns true when the entry is done or there
// was nothing to do; false with the reason in `failure`. None changes `operationMode`.
#pragma once

#include "file_replacement.h"
#include "state.h"

namespace tamblo {

bool txt_content_replace(State& state);
// The file an entry line of a replacement section names, without the blanks before it;
// empty for a blank line.
std::string_view replacementEntryName(const State& state);
// The replacement of the file `name` of the current section.
FileReplacement fileReplacementOf(State& state, std::string_view name);
bool txt_content_replace_txt(State& state);
// The same with the target scanned in blocks of `scanBlock` bytes, or line by line alone
// when 0: tests compare the two.
bool txt_content_replace_txt(State& state, std::size_t scanBlock);
bool copy_file(State& state);

// Fails the entry: `message` is its console line, `reason` (when not the same) what a
// check reports. A run asked to stop prints nothing: the driver says where it stopped.
bool failEntry(State& state, std::string_view message, std::string_view reason = {});

// Why the file at script path `path` could not be opened for reading (errno `error`), in
// words a person acts on.
std::string readingCause(FileSystem& files, const std::string& path, int error);

// Fails the entry when `path` names a network share, with `line` (0: the entry's first)
// the script line that gave it; false then.
bool reachable(State& state, const std::string& path, std::size_t line = 0);

// Where the interpreter keeps its scratch files, one run at a time (ScratchLock).
inline constexpr const char* kScratchRoot = "c:\\temp";
inline constexpr const char* kScratchLockFile = "c:\\temp\\tamblo.lock";

// The scratch file that a block transplant writes and the driver copies over the target.
inline constexpr const char* kScratchDirectory = "c:\\temp\\new";
inline constexpr const char* kTransplantScratch = "c:\\temp\\new\\temp.txt";

}  // namespace tamblo
