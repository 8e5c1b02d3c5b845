// Name rules of the command interpreter's listing and copy commands.
#pragma once

#include <string>
#include <string_view>

namespace tamblo::wildcard {

// Whether a listing pattern matches a file's (long) name, letters compared ASCII
// case-insensitively. `*` is any run of bytes, but a `*` before a `.` never takes the
// name's last dot (so `*.` is a name without a dot); `?` takes one byte other than a
// dot, and nothing at a dot or the end of the name; a `.` before a wildcard or at the
// end of the pattern also matches the end of the name (`*.*` is every name).
bool matches(std::string_view pattern, std::string_view name);

// The name a copy destination template with `*` or `?` gives for a source name: the
// template read left to right against the name, `?` taking one byte (not a dot), `*`
// running to the last occurrence of the character after it (case-sensitive) or to the
// end, `.` skipping to past the name's next dot; trailing dots and blanks dropped.
// `**` and `*?` both take the rest of the name.
std::string destinationName(std::string_view sourceName, std::string_view destinationTemplate);

// Listing order: names upper-cased (ASCII) compared byte by byte; raw bytes break ties.
bool listedBefore(std::string_view a, std::string_view b);

}  // namespace tamblo::wildcard
