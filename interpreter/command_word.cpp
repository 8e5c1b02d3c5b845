#include "command_word.h"

#include <algorithm>
#include <iterator>

#include "ascii_case.h"

namespace tamblo {

namespace {

// The builtins and reserved words of dash, Debian's /bin/sh, which POSIX shells share.
constexpr std::string_view kBuiltins[] = {
    "!",       ".",       ":",        "[",    "alias",    "bg",     "break",  "case",
    "cd",      "command", "continue", "do",   "done",     "echo",   "elif",   "else",
    "esac",    "eval",    "exec",     "exit", "export",   "false",  "fc",     "fg",
    "fi",      "for",     "getopts",  "hash", "if",       "in",     "jobs",   "kill",
    "local",   "printf",  "pwd",      "read", "readonly", "return", "set",    "shift",
    "test",    "then",    "times",    "trap", "true",     "type",   "ulimit", "umask",
    "unalias", "unset",   "until",    "wait", "while",    "{",      "}",
};

// Commands of the Windows command interpreter that a POSIX system does not have.
constexpr std::string_view kWindowsCommands[] = {
    "assoc", "attrib", "call",  "cls",   "color", "copy",     "del", "dir",
    "erase", "goto",   "md",    "move",  "popd",  "pushd",    "rd",  "rem",
    "ren",   "rename", "start", "title", "xcopy", "robocopy",
};

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Where a word ends unquoted: a blank, or an operator of the shell.
bool endsWord(char c) {
  return isBlank(c) || c == ';' || c == '&' || c == '|' || c == '<' || c == '>' || c == '(' ||
         c == ')';
}

bool expands(char c) {
  return c == '$' || c == '`' || c == '*' || c == '?';
}

// A word as the shell reads it from `at`, which it leaves after the word. `plain` tells
// that nothing in it is expanded and every quote is closed.
struct Word {
  std::string text;
  bool plain = true;
};

Word readWord(std::string_view line, std::size_t& at) {
  Word word;
  word.plain = line[at] != '~';
  while (at < line.size() && !endsWord(line[at])) {
    const char c = line[at++];
    if (c == '\\') {
      if (at < line.size())
        word.text += line[at++];
    } else if (c == '\'' || c == '"') {
      const std::size_t close = line.find(c, at);
      const std::string_view quoted = line.substr(at, close - at);
      // Within double quotes the shell still expands and takes backslashes off.
      if (close == std::string_view::npos ||
          (c == '"' && quoted.find_first_of("$`\\") != std::string_view::npos))
        word.plain = false;
      word.text += quoted;
      at = close == std::string_view::npos ? line.size() : close + 1;
    } else {
      word.plain = word.plain && !expands(c);
      word.text += c;
    }
  }
  return word;
}

// `NAME=` first, NAME a shell name: the word sets a variable for the command after it.
bool isAssignment(std::string_view raw) {
  const std::size_t equals = raw.find('=');
  if (equals == 0 || equals == std::string_view::npos)
    return false;
  const auto nameChar = [](char c) {
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  const std::string_view name = raw.substr(0, equals);
  return !(name[0] >= '0' && name[0] <= '9') && std::all_of(name.begin(), name.end(), nameChar);
}

}  // namespace

std::optional<std::string> commandWord(std::string_view line) {
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && isBlank(line[at]))
      ++at;
    if (at == line.size() || line[at] == '#' || endsWord(line[at]))
      return std::nullopt;
    const std::size_t start = at;
    Word word = readWord(line, at);
    if (isAssignment(line.substr(start, at - start)))
      continue;
    if (!word.plain || word.text.empty())
      return std::nullopt;
    return std::move(word.text);
  }
}

bool isShellBuiltin(std::string_view word) {
  return std::ranges::find(kBuiltins, word) != std::end(kBuiltins);
}

bool isWindowsCommand(std::string_view word) {
  return std::ranges::any_of(kWindowsCommands, [word](std::string_view command) {
    return sameIgnoringAsciiCase(word, command);
  });
}

}  // namespace tamblo
