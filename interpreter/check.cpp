#include "check.h"

#include <algorithm>
#include <iostream>
#include <string_view>
#include <vector>

#include "driver.h"
#include "interruption.h"
#include "operations.h"
#include "quiet_output.h"
#include "read_line.h"
#include "shown.h"

namespace tamblo {

namespace {

// Only errors change the exit status.
enum class Severity { error, warning, note };

struct Problem {
  std::size_t line;
  Severity severity;
  std::string text;
};

const char* labelOf(Severity severity) {
  switch (severity) {
    case Severity::error:
      return "error: ";
    case Severity::warning:
      return "warning: ";
    case Severity::note:
      return "note: ";
  }
  return "";
}

std::string quoted(std::string_view text) {
  std::string out(1, '"');
  out += shown(text);
  out += '"';
  return out;
}

std::string tooLongText() {
  return "the line is longer than " + std::to_string(kLongestScriptLine / (1024 * 1024)) +
         " MiB: the script is read no further";
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The parameter lines of the section just read, in script order.
std::vector<const std::string*> parametersOf(const State& state) {
  if (state.operationMode == OperationMode::copy_file)
    return {&state.sourcePath, &state.targetPath};
  if (state.operationMode == OperationMode::txt_content_replace ||
      state.operationMode == OperationMode::txt_content_replace_no_case)
    return {&state.findText, &state.replaceText, &state.sourcePath, &state.targetPath};
  return {};
}

class Checker {
 public:
  explicit Checker(State& state) : state_(state) {}

  // Looks at every line; false when a signal stopped it.
  bool checkAll() {
    QuietOutput quiet;  // the entries' console lines are not the check's
    while (!interrupted() && readScriptLine(state_, state_.scriptLine)) {
      const std::size_t line = state_.scriptLineNumber;
      if (!state_.scriptLine.empty() && state_.scriptLine[0] == '[')
        section(line);
      else
        entry(line);
    }
    if (state_.scriptStream.failed())
      problems_.push_back(
          {state_.scriptLineNumber + 1, Severity::error, "the script could not be read on"});
    if (state_.scriptStream.lineTooLong())
      problems_.push_back({state_.scriptLineNumber + 1, Severity::error, tooLongText()});
    return !interrupted();
  }

  // Prints the problems in line order; whether any is an error.
  bool report(const std::string& scriptPath) {
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    bool errors = false;
    for (const Problem& problem : problems_) {
      std::cout << scriptPath << ':' << problem.line << ": " << labelOf(problem.severity)
                << problem.text << '\n';
      errors = errors || problem.severity == Severity::error;
    }
    std::cout.flush();
    return errors;
  }

 private:
  void section(std::size_t line) {
    const SectionName* known = sectionNamed(state_.scriptLine);
    usable_ = false;
    sectionLine_ = line;
    emptyFindTextSeen_ = false;
    if (!known) {
      problems_.push_back({line, Severity::error,
                           "unknown section " + quoted(state_.scriptLine) +
                               "; the sections are [txt_content_replace], "
                               "[txt_content_replace_no_case], [txt_content_replace_txt], "
                               "[copy_file] and [system_command]"});
      return;
    }
    if (!switchOperationMode(state_)) {
      if (state_.scriptStream.lineTooLong())
        return;  // said once the script has ended
      const std::size_t given = state_.scriptLineNumber - line;
      problems_.push_back({line, Severity::error,
                           "the script ends inside the parameter lines of " +
                               std::string(known->name) + ": " + std::to_string(known->parameters) +
                               " needed, " + std::to_string(given) + " given"});
      return;
    }
    usable_ = true;
    std::size_t at = line;
    for (const std::string* parameter : parametersOf(state_)) {
      ++at;
      if (sectionNamed(*parameter)) {
        problems_.push_back({at, Severity::warning,
                             "this parameter line of " + std::string(known->name) +
                                 " reads like a section line: is a line missing above it?"});
      }
    }
  }

  void entry(std::size_t line) {
    if (!usable_) {
      // Under an unknown section the entries mean nothing; before any, they are a mistake.
      if (sectionLine_ == 0 && !blank(state_.scriptLine)) {
        problems_.push_back({line, Severity::error, "an entry line before any section line"});
        sectionLine_ = line;  // said once
      }
      return;
    }
    if (state_.operationMode == OperationMode::system_command) {
      if (!commandsSeen_) {
        problems_.push_back({line, Severity::warning,
                             "command lines are not run by the check: what they change is not "
                             "known to it"});
        commandsSeen_ = true;
      }
      return;
    }
    const bool done = runEntry(state_);
    if (interrupted() || state_.scriptStream.lineTooLong())
      return;
    const std::size_t at = state_.failureLine ? state_.failureLine : line;
    if (!done && state_.failure == kEmptyFindText) {
      if (!emptyFindTextSeen_)
        problems_.push_back({sectionLine_ + 1, Severity::error, "the find text is empty"});
      emptyFindTextSeen_ = true;
    } else if (!done) {
      problems_.push_back(
          {at, Severity::error, state_.failure.empty() ? "the entry fails" : state_.failure});
    }
    for (std::string& warning : state_.warnings)
      problems_.push_back({at, Severity::warning, std::move(warning)});
    noteConversion(at);
  }

  // Once a run, where a path was first found through the UTF-8 spelling of its names.
  void noteConversion(std::size_t line) {
    const std::string& path = state_.hostPaths.converted().first();
    if (conversionNoted_ || path.empty())
      return;
    problems_.push_back(
        {line, Severity::note, shown(path) + " was found as its GB18030 name converted to UTF-8"});
    conversionNoted_ = true;
  }

  State& state_;
  std::vector<Problem> problems_;
  std::size_t sectionLine_ = 0;
  bool usable_ = false;  // a known section, read whole
  bool emptyFindTextSeen_ = false;
  bool commandsSeen_ = false;
  bool conversionNoted_ = false;
};

}  // namespace

int checkScript(State& state, const std::string& scriptPath) {
  Checker checker(state);
  if (!checker.checkAll()) {
    checker.report(scriptPath);
    return stopped(scriptPath, state.scriptLineNumber, true);
  }
  return checker.report(scriptPath) ? 1 : 0;
}

}  // namespace tamblo
