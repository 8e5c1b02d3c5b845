#include "sections.h"

#include <array>

#include "operations.h"
#include "read_line.h"
#include "shown.h"

namespace tamblo {

namespace {

constexpr std::array<Parameter, 4> kReplacementParameters = {{
    {"find text", &State::findText},
    {"replacement", &State::replaceText},
    {"source directory", &State::sourcePath},
    {"target directory", &State::targetPath},
}};

constexpr std::array<Parameter, 2> kCopyParameters = {{
    {"source directory", &State::sourcePath},
    {"target directory", &State::targetPath},
}};

constexpr std::array<Section, 5> kSections = {{
    {"[txt_content_replace]", OperationMode::txt_content_replace, kReplacementParameters, false,
     txt_content_replace, "\ntxt_content_replace error.\n",
     "each entry: a file, copied from the source to the target directory with every "
     "occurrence of the find text replaced"},
    {"[txt_content_replace_no_case]", OperationMode::txt_content_replace_no_case,
     kReplacementParameters, true, txt_content_replace, "\ntxt_content_replace_no_case error. \n",
     "the same, letters A-Z matched in either case"},
    {"[txt_content_replace_txt]",
     OperationMode::txt_content_replace_txt,
     {},
     std::nullopt,
     txt_content_replace_txt,
     "txt_content_replace_txt error.\n",
     "each entry six lines: begin marker, end marker, source file, target begin marker, "
     "target end marker, target file: the marked block of lines moves from the source into "
     "the target"},
    {"[copy_file]", OperationMode::copy_file, kCopyParameters, std::nullopt, copy_file,
     "\ncopy_file error.\n",
     "each entry: \"A > B\" or \"B < A\": files matching pattern A are copied under names "
     "made from pattern B"},
    {"[system_command]",
     OperationMode::system_command,
     {},
     std::nullopt,
     nullptr,
     "",
     "each entry: a command line, run as it stands"},
}};

// sectionOf() finds every mode, each in one row.
constexpr bool everyModeOnce() {
  for (std::size_t mode = 0; mode < kSections.size(); ++mode) {
    int rows = 0;
    for (const Section& section : kSections)
      rows += static_cast<std::size_t>(section.mode) == mode ? 1 : 0;
    if (rows != 1)
      return false;
  }
  return true;
}
static_assert(everyModeOnce());

}  // namespace

std::span<const Section> sections() {
  return kSections;
}

const Section& sectionOf(OperationMode mode) {
  for (const Section& section : kSections) {
    if (section.mode == mode)
      return section;
  }
  return kSections.front();  // not reached: everyModeOnce()
}

const Section* sectionNamed(std::string_view line) {
  for (const Section& section : kSections) {
    if (section.name == line)
      return &section;
  }
  return nullptr;
}

std::string sectionNames() {
  std::string names;
  for (std::size_t i = 0; i < kSections.size(); ++i) {
    if (i > 0)
      names += i + 1 == kSections.size() ? " and " : ", ";
    names += kSections[i].name;
  }
  return names;
}

bool switchOperationMode(State& state) {
  const Section* section = sectionNamed(state.scriptLine);
  if (!section)
    return false;
  for (const Parameter& parameter : section->parameters) {
    if (!readScriptLine(state, state.*parameter.buffer))
      return false;
  }
  state.operationMode = section->mode;
  if (section->ignoreCase)
    state.ignoreCase = *section->ignoreCase;
  return true;
}

std::string sectionLineProblem(const State& state, std::size_t line) {
  const Section* known = sectionNamed(state.scriptLine);
  if (!known)
    return "unknown section " + quoted(state.scriptLine) + "; the sections are " + sectionNames();
  return "the script ends inside the parameter lines of " + std::string(known->name) + ": " +
         std::to_string(known->parameters.size()) + " needed, " +
         std::to_string(state.scriptLineNumber - line) + " given";
}

}  // namespace tamblo
