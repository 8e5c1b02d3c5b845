// The command that a [system_command] line starts, read as the POSIX shell reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamblo {

// The first word of the line's first simple command, its quotes and backslashes taken off,
// after any assignments (`A=1 cmd`). None when the line starts no command the line alone
// tells: blank, a comment, a redirection or a group first, or a word the shell expands
// (`$`, a backquote, `*`, `?`, a leading `~`) or whose quote is not closed.
std::optional<std::string> commandWord(std::string_view line);

// Whether the shell runs `word` itself: a builtin or a reserved word of /bin/sh.
bool isShellBuiltin(std::string_view word);

// Whether `word` is a command of the Windows command interpreter (`del`, `copy`), in any
// case, that the shell does not have.
bool isWindowsCommand(std::string_view word);

}  // namespace tamblo
