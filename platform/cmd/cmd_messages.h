// The messages the command interpreter prints for what goes wrong in a listing or a copy;
// the in-process commands of POSIX hosts print the same.
#pragma once

#include <string>

namespace tamblo::cmd {

inline constexpr const char* kFileNotFound = "The system cannot find the file specified.";
inline constexpr const char* kPathNotFound = "The system cannot find the path specified.";
inline constexpr const char* kOntoItself = "The file cannot be copied onto itself.";
inline constexpr const char* kAccessDenied = "Access is denied.";
inline constexpr const char* kBadName =
    "The filename, directory name, or volume label syntax is incorrect.";

// The message for a system error code (errno).
std::string messageFor(int error);

}  // namespace tamblo::cmd
