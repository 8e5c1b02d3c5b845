#include "check_warnings.h"

#include <cstdlib>

#include "command_word.h"
#include "directory.h"
#include "host_path.h"
#include "messages.h"
#include "program_search.h"
#include "sections.h"
#include "shown.h"

namespace tamblo {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// The words for a text (its {1}) that has blanks or tabs that are easily typed by mistake;
// null where it has none, or is made of them alone, which is meant.
const char* blankEnds(std::string_view text) {
  if (text.find_first_not_of(" \t") == std::string_view::npos)
    return nullptr;
  const bool begins = isBlank(text.front());
  const bool ends = isBlank(text.back());
  if (begins && ends)
    return toTranslate("{1} begins and ends with blanks or tabs: they are part of the text");
  if (begins) {
    return text.front() == '\t' ? toTranslate("{1} begins with a tab: it is part of the text")
                                : toTranslate("{1} begins with a blank: it is part of the text");
  }
  if (ends) {
    return text.back() == '\t' ? toTranslate("{1} ends with a tab: it is part of the text")
                               : toTranslate("{1} ends with a blank: it is part of the text");
  }
  return nullptr;
}

// `what`: the words naming the text, with {1} for the text itself.
void warnOfBlankEnds(std::vector<LineWarning>& out, std::size_t line, const char* what,
                     std::string_view text) {
  if (const char* where = blankEnds(text))
    out.push_back({line, tr(where, {tr(what, {quoted(text)})})});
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
  out.push_back({line, tr("the target directory {1} does not exist and is named like a file: "
                          "is a parameter line missing?",
                          {shown(target)})});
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
    warnOfBlankEnds(out, line, toTranslate("the find text {1}"), text);
  else if (buffer == &State::replaceText)
    warnOfBlankEnds(out, line, toTranslate("the replacement {1}"), text);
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
  return tr("the source {1} cannot be read: {2}", {shown(source), driveNotMapped(source)});
}

std::string commandWarning(std::string_view line) {
  // There COMSPEC runs the lines first, whatever it takes for a command.
  const char* comspec = std::getenv("COMSPEC");
  if (comspec && *comspec)
    return {};
  const std::optional<std::string> word = commandWord(line);
  if (!word || isShellBuiltin(*word) || findsProgram(*word))
    return {};
  const std::string command = quoted(*word);
  if (word->find('/') != std::string::npos)
    return tr("the command {1} is not a file that can be run", {command});
  if (isWindowsCommand(*word))
    return tr("the command {1} is a Windows command, which /bin/sh does not have", {command});
  return tr("the command {1} is found neither on PATH nor among the shell's builtins", {command});
}

}  // namespace tamblo
