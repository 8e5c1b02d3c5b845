// Finding the program a command line names, as the command interpreter finds it.
#pragma once

#include <string_view>

namespace tamblo {

// Whether `name` names a program that can be started: on POSIX as a path when it holds a
// `/`, else as an executable regular file in a directory of PATH; on Windows as SearchPath
// finds it, with ".exe" when it has no extension of its own.
bool findsProgram(std::string_view name);

}  // namespace tamblo
