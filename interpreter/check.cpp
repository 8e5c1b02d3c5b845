#include "check.h"

#include <algorithm>
#include <iostream>
#include <string_view>
#include <vector>

#include "check_warnings.h"
#include "console.h"
#include "driver.h"
#include "interruption.h"
#include "messages.h"
#include "operations.h"
#include "read_line.h"
#include "sections.h"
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

// The label as a terminal shows it: bold, red for an error, magenta for a warning, cyan
// for a note.
std::string colouredLabel(Severity severity) {
  const char* colour = severity == Severity::error     ? "\x1b[1;31m"
                       : severity == Severity::warning ? "\x1b[1;35m"
                                                       : "\x1b[1;36m";
  std::string label = labelOf(severity);
  label.insert(label.size() - 1, "\x1b[m");  // the blank after the colon stays plain
  return colour + label;
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The parameter lines of the section just read, in script order.
std::vector<const std::string*> parametersOf(const State& state) {
  const std::span<const Parameter> parameters = sectionOf(state.operationMode).parameters;
  std::vector<const std::string*> lines;
  lines.reserve(parameters.size());
  for (const Parameter& parameter : parameters)
    lines.push_back(&(state.*parameter.buffer));
  return lines;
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
    // A check stopped halfway has not seen the section's files.
    if (!interrupted())
      endSection();
    if (state_.scriptStream.failed())
      problems_.push_back(
          {state_.scriptLineNumber + 1, Severity::error, tr("the script could not be read on")});
    if (state_.scriptStream.lineTooLong())
      problems_.push_back({state_.scriptLineNumber + 1, Severity::error, lineTooLongProblem()});
    return !interrupted();
  }

  // Prints the problems in line order; whether any is an error.
  bool report(const std::string& scriptPath) {
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    bool errors = false;
    for (const Problem& problem : problems_) {
      std::cout << scriptPath << ':' << problem.line << ": "
                << (state_.colour ? colouredLabel(problem.severity) : labelOf(problem.severity))
                << problem.text << '\n';
      errors = errors || problem.severity == Severity::error;
    }
    std::cout.flush();
    return errors;
  }

 private:
  void section(std::size_t line) {
    endSection();
    const Section* known = sectionNamed(state_.scriptLine);
    usable_ = false;
    sectionLine_ = line;
    tally_ = {};
    if (!known || !switchOperationMode(state_)) {
      // A line too long is said once the script has ended.
      if (known == nullptr || !state_.scriptStream.lineTooLong())
        problems_.push_back({line, Severity::error, sectionLineProblem(state_, line)});
      return;
    }
    usable_ = true;
    std::size_t at = line;
    for (const std::string* parameter : parametersOf(state_)) {
      ++at;
      if (sectionNamed(*parameter)) {
        problems_.push_back({at, Severity::warning,
                             tr("this parameter line of {1} reads like a section line: is a "
                                "line missing above it?",
                                {known->name})});
      }
    }
    for (LineWarning& warning : parameterWarnings(state_, line))
      warn(warning.line, std::move(warning.text));
  }

  // What only the whole section tells: a find text that none of its files holds.
  void endSection() {
    if (!usable_ || tally_.files == 0 || tally_.replacements > 0)
      return;
    warn(sectionLine_ + 1, tr("the find text {1} is found in none of the section's files",
                              {quoted(state_.findText)}));
  }

  void entry(std::size_t line) {
    if (!usable_) {
      // Under an unknown section the entries mean nothing; before any, they are a mistake.
      if (sectionLine_ == 0 && !blank(state_.scriptLine)) {
        problems_.push_back({line, Severity::error, tr("an entry line before any section line")});
        sectionLine_ = line;  // said once
      }
      return;
    }
    if (!sectionOf(state_.operationMode).operation) {  // a command line, never run here
      command(line);
      return;
    }
    state_.findings = {};
    const bool done = runEntry(state_);
    if (interrupted() || state_.scriptStream.lineTooLong())
      return;
    const std::size_t at = state_.failureLine ? state_.failureLine : line;
    if (!done && state_.failure == kEmptyFindText) {
      if (!tally_.emptyFindTextSeen)
        problems_.push_back({sectionLine_ + 1, Severity::error, tr("the find text is empty")});
      tally_.emptyFindTextSeen = true;
    } else if (!done) {
      problems_.push_back(
          {at, Severity::error, state_.failure.empty() ? tr("the entry fails") : state_.failure});
    }
    for (std::string& warning : state_.warnings)
      problems_.push_back({at, Severity::warning, std::move(warning)});
    noteFindings(line);
    noteConversion(at);
  }

  // Once a run, where a path was first found through the UTF-8 spelling of its names.
  void noteConversion(std::size_t line) {
    const std::string& path = state_.hostPaths.converted().first();
    if (conversionNoted_ || path.empty())
      return;
    problems_.push_back(
        {line, Severity::note,
         tr("{1} was found as its GB18030 name converted to UTF-8", {shown(path)})});
    conversionNoted_ = true;
  }

  void command(std::size_t line) {
    if (!commandsSeen_) {
      problems_.push_back({line, Severity::warning,
                           tr("command lines are not run by the check: what they change is "
                              "not known to it")});
      commandsSeen_ = true;
    }
    if (state_.allOrNothing) {
      problems_.push_back({line, Severity::warning,
                           tr("what this command line changes cannot be taken back: a run "
                              "that fails after it keeps it")});
    }
    warn(line, commandWarning(state_.scriptLine));
  }

  // A warning at `line`, when there is one.
  void warn(std::size_t line, std::string text) {
    if (!text.empty())
      problems_.push_back({line, Severity::warning, std::move(text)});
  }

  // What the entry's replacements found, for the warnings of the section.
  void noteFindings(std::size_t line) {
    const ReplacementFindings& found = state_.findings;
    tally_.files += found.files;
    tally_.replacements += found.replacements;
    if (found.lfSource.empty() || tally_.lineEndsTold)
      return;
    warn(line, tr("{1} has LF line ends, which the run writes as CR LF: to keep them, run "
                  "with --keep-line-ends",
                  {shown(found.lfSource)}));
    tally_.lineEndsTold = true;
  }

  State& state_;
  std::vector<Problem> problems_;
  std::size_t sectionLine_ = 0;
  bool usable_ = false;  // a known section, read whole
  // What the entries of the section met so far.
  struct SectionTally {
    std::size_t files = 0;  // replaced whole
    std::size_t replacements = 0;
    bool emptyFindTextSeen = false;
    bool lineEndsTold = false;
  };
  SectionTally tally_;
  bool commandsSeen_ = false;
  bool conversionNoted_ = false;
};

}  // namespace

int checkScript(State& state, const std::string& scriptPath) {
  Checker checker(state);
  // What was found before the signal is still printed, but the exit status then tells of the
  // signal: 130 for signal 2.
  if (!checker.checkAll()) {
    checker.report(scriptPath);
    return stopped(scriptPath, state.scriptLineNumber, true);
  }
  return checker.report(scriptPath) ? 1 : 0;
}

}  // namespace tamblo
