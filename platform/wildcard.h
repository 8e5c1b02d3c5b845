// Name rules of the command interpreter's listing and copy commands.
#pragma once

#include <string>
#include <string_view>

namespace tamblo::wildcard {

// Whether a listing pattern (`*`, `?`, `.` rules of long names, ASCII case-insensitive)
// matches a file name.
bool matches(std::string_view pattern, std::string_view name);

// The name a copy destination template with `*` or `?` gives for a source name.
std::string destinationName(std::string_view sourceName, std::string_view destinationTemplate);

// Listing order: names upper-cased (ASCII) compared byte by byte; raw bytes break ties.
bool listedBefore(std::string_view a, std::string_view b);

}  // namespace tamblo::wildcard
