// The write path of a replacement: one source file read, its occurrences of the find
// text replaced, and the new content put in the target's place whole (platform's
// AtomicFile), with the console lines of the entry.
#pragma once

#include <string>
#include <string_view>

#include "durability.h"
#include "directory_cache.h"
#include "text_stream.h"

namespace tamblo {

struct ReplacementFindings;

// One file of a replacement: `source` copied to `target` (script paths) with every
// occurrence of `findText` replaced by `replaceText`.
struct FileReplacement {
  std::string source;
  std::string target;
  std::string_view findText;
  std::string_view replaceText;
  bool ignoreCase = false;
  LineEnds lineEnds = LineEnds::crlf;
  Durability* durability = nullptr;         // told of the target put in place; null: nobody
  ReplacementFindings* findings = nullptr;  // told what the source held; null: nobody
};

// Why a step failed: its console line, and what a check reports (empty: the same).
struct Failure {
  std::string message;
  std::string reason;
};

// Carries out one file replacement with its console lines ("SOURCE " and "to TARGET
// successed!"); false, with the failure's line not yet printed, when it failed or the run
// was asked to stop. Paths are found through `paths`, which learns of what it creates.
bool replaceFile(const FileReplacement& job, HostPaths& paths, Failure* failure);

// The failure of a replacement entry whose find text is empty.
inline constexpr const char* kEmptyFindText = "the text you want to replace can't be NULL.";

}  // namespace tamblo
