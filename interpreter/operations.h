// The operations of the script sections. Each finds its entry line in `scriptLine` and its
// parameters in the shared buffers, may read further script lines and leave the buffers
// changed, writes its own console lines, and returns true when the entry is done or there
// was nothing to do. None changes `operationMode`.
#pragma once

#include "state.h"

namespace tamblo {

bool txt_content_replace(State& state);
bool txt_content_replace_txt(State& state);
bool copy_file(State& state);

// The scratch file that a block transplant writes and the driver copies over the target.
inline constexpr const char* kScratchDirectory = "c:\\temp\\new";
inline constexpr const char* kTransplantScratch = "c:\\temp\\new\\temp.txt";

}  // namespace tamblo
