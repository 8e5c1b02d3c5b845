// The unified diff of a file as it is and as a dry run would leave it, made in bounded
// memory: equal lines stream past, and only a stretch that differs is held and handed to
// the diff library.
#pragma once

#include <functional>
#include <string>

namespace tamblo {

struct DiffOutput {
  std::string text;     // appended to; spill() writes it out and empties it
  bool colour = false;  // escape sequences for a terminal
  std::function<void(std::string&)> spill;
  bool halted = false;  // set by spill() when nothing more can be written out
};

// Appends the diff of `oldFile` (empty: the file is new) against `newFile` (host paths),
// headed `--- a/NAME` / `+++ b/NAME`, with three lines of context. Lines are compared
// without their line ends; when the files' line-end styles differ the header says so
// (`line ends: LF -> CR LF`) instead of showing every line. False, with nothing appended,
// when the two are byte for byte the same or one cannot be read (then `err` says which).
// A run asked to stop, or an output that halted, ends it where it stands (`err`:
// kDiffStopped).
inline constexpr const char* kDiffStopped = "stopped";
bool diffFiles(const std::string& oldFile, const std::string& newFile, const std::string& name,
               DiffOutput& out, std::string* err);

// Appends the diff of `oldFile` against no file at all: every line removed, headed
// `--- a/NAME` / `+++ /dev/null`. False when it cannot be read (`err` says so).
bool diffRemovedFile(const std::string& oldFile, const std::string& name, DiffOutput& out,
                     std::string* err);

}  // namespace tamblo
