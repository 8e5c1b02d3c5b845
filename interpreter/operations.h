// The operations of the script sections. Each finds its entry line in `scriptLine` and its
// parameters in the shared buffers, may read further script lines and leave the buffers
// changed, writes its own console lines, and returns true when the entry is done or there
// was nothing to do; false with the reason in `failure`. None changes `operationMode`.
#pragma once

#include "state.h"

namespace tamblo {

bool txt_content_replace(State& state);
bool txt_content_replace_txt(State& state);
bool copy_file(State& state);

// Fails the entry: `message` is its console line, `reason` (when not the same) what a
// check reports. A run asked to stop prints nothing: the driver says where it stopped.
bool failEntry(State& state, std::string_view message, std::string_view reason = {});

// The failure of a replacement entry whose find text is empty.
inline constexpr const char* kEmptyFindText = "the text you want to replace can't be NULL.";

// The scratch file that a block transplant writes and the driver copies over the target.
inline constexpr const char* kScratchDirectory = "c:\\temp\\new";
inline constexpr const char* kTransplantScratch = "c:\\temp\\new\\temp.txt";

}  // namespace tamblo
