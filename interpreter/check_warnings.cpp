#include "check_warnings.h"

#include <cstdlib>

#include "command_word.h"
#include "directory.h"
#include "host_path.h"
#include "program_search.h"
#include "sections.h"
#include "shown.h"

namespace tamblo {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Where a text has blanks or tabs that are easily typed by mistake; empty where it has
// none, or is made of them alone, which is meant.
std::string blankEnds(std::string_view text) {
  if (text.find_first_not_of(" \t") == std::string_view::npos)
    return {};
  const bool begins = isBlank(text.front());
  const bool ends = isBlank(text.back());
  const auto which = [](char c) {
    return c == '\t' ? std::string("a tab") : std::string("a blank");
  };
  if (begins && ends)
    return "begins and ends with blanks or tabs: they are part of the text";
  if (begins)
    return "begins with " + which(text.front()) + ": it is part of the text";
  if (ends)
    return "ends with " + which(text.back()) + ": it is part of the text";
  return {};
}

void warnOfBlankEnds(std::vector<LineWarning>& out, std::size_t line, std::string_view what,
                     std::string_view text) {
  const std::string where = blankEnds(text);
  if (!where.empty())
    out.push_back({line, std::string(what) + ' ' + quoted(text) + ' ' + where});
}

// A last name with an extension of a few letters or digits, at least one a letter:
// `index.html`, `a.txt`.
bool namedLikeFile(std::string_view path) {
  const std::string_view name = path.substr(path.find_last_of("\\/") + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == 0 || dot == std::string_view::npos)
    return false;
  const std::string_view extension = name.substr(dot + 1);
  bool letter = false;
  for (const char c : extension) {
    const char lower = static_cast<char>(c | 0x20);
    const bool isLetter = lower >= 'a' && lower <= 'z';
    if (!isLetter && !(c >= '0' && c <= '9'))
      return false;
    letter = letter || isLetter;
  }
  return letter && extension.size() <= 4;
}

void warnOfTarget(FileSystem& files, std::vector<LineWarning>& out, std::size_t line,
                  const std::string& target) {
  if (!namedLikeFile(target) || isNetworkPath(target) || onMissingDrive(target))
    return;
  const std::string host = hostPath(files, target);
  if (isDirectory(files, host) || isFile(files, host))
    return;
  out.push_back({line, "the target directory " + shown(target) +
                           " does not exist and is named like a file: is a parameter line "
                           "missing?"});
}

void warnOfSource(std::vector<LineWarning>& out, std::size_t line, const std::string& source) {
  std::string text = unmappedSourceWarning(source);
  if (!text.empty())
    out.push_back({line, std::move(text)});
}

// What each buffer's parameter line is looked at for, whichever section reads it.
void warnOfParameter(FileSystem& files, std::vector<LineWarning>& out, std::size_t line,
                     std::string State::*buffer, const std::string& text) {
  if (buffer == &State::findText)
    warnOfBlankEnds(out, line, "the find text", text);
  else if (buffer == &State::replaceText)
    warnOfBlankEnds(out, line, "the replacement", text);
  else if (buffer == &State::sourcePath)
    warnOfSource(out, line, text);
  else if (buffer == &State::targetPath)
    warnOfTarget(files, out, line, text);
}

}  // namespace

std::vector<LineWarning> parameterWarnings(const State& state, std::size_t sectionLine) {
  std::vector<LineWarning> out;
  std::size_t line = sectionLine;
  for (const Parameter& parameter : sectionOf(state.operationMode).parameters)
    warnOfParameter(state.files, out, ++line, parameter.buffer, state.*parameter.buffer);
  return out;
}

std::string unmappedSourceWarning(std::string_view source) {
  if (!onMissingDrive(source))
    return {};
  return "the source " + shown(source) + " cannot be read: " + driveNotMapped(source);
}

std::string commandWarning(std::string_view line) {
  // There COMSPEC runs the lines first, whatever it takes for a command.
  const char* comspec = std::getenv("COMSPEC");
  if (comspec && *comspec)
    return {};
  const std::optional<std::string> word = commandWord(line);
  if (!word || isShellBuiltin(*word) || findsProgram(*word))
    return {};
  const std::string command = "the command " + quoted(*word);
  if (word->find('/') != std::string::npos)
    return command + " is not a file that can be run";
  if (isWindowsCommand(*word))
    return command + " is a Windows command, which /bin/sh does not have";
  return command + " is found neither on PATH nor among the shell's builtins";
}

}  // namespace tamblo
