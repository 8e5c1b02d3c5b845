#include "sections.h"

#include <array>

#include "messages.h"
#include "operations.h"
#include "read_line.h"
#include "shown.h"

namespace tamblo {

namespace {

constexpr std::array<Parameter, 4> kReplacementParameters = {{
    {toTranslate("find text"), &State::findText},
    {toTranslate("replacement"), &State::replaceText},
    {toTranslate("source directory"), &State::sourcePath},
    {toTranslate("target directory"), &State::targetPath},
}};

constexpr std::array<Parameter, 2> kCopyParameters = {{
    {toTranslate("source directory"), &State::sourcePath},
    {toTranslate("target directory"), &State::targetPath},
}};

constexpr std::array<Section, 5> kSections = {{
    {.name = "[txt_content_replace]",
     .mode = OperationMode::txt_content_replace,
     .parameters = kReplacementParameters,
     .ignoreCase = false,
     .operation = txt_content_replace,
     .failure = "\ntxt_content_replace error.\n",
     .entries =
         toTranslate("each entry: a file, copied from the source to the target directory with "
                     "every occurrence of the find text replaced")},
    {.name = "[txt_content_replace_no_case]",
     .mode = OperationMode::txt_content_replace_no_case,
     .parameters = kReplacementParameters,
     .ignoreCase = true,
     .operation = txt_content_replace,
     .failure = "\ntxt_content_replace_no_case error. \n",
     .entries = toTranslate("the same, letters A-Z matched in either case")},
    {.name = "[txt_content_replace_txt]",
     .mode = OperationMode::txt_content_replace_txt,
     .operation = txt_content_replace_txt,
     .failure = "txt_content_replace_txt error.\n",
     .entries =
         toTranslate("each entry six lines: begin marker, end marker, source file, target begin "
                     "marker, target end marker, target file: the marked block of lines moves "
                     "from the source into the target")},
    {.name = "[copy_file]",
     .mode = OperationMode::copy_file,
     .parameters = kCopyParameters,
     .operation = copy_file,
     .failure = "\ncopy_file error.\n",
     .entries =
         toTranslate("each entry: \"A > B\" or \"B < A\": files matching pattern A are copied "
                     "under names made from pattern B")},
    {.name = "[system_command]",
     .mode = OperationMode::system_command,
     .operation = nullptr,  // the driver runs the command line
     .entries = toTranslate("each entry: a command line, run as it stands")},
}};

// The row of each mode, by the mode's value.
constexpr std::array<std::size_t, kSections.size()> kRowOfMode = [] {
  std::array<std::size_t, kSections.size()> rows{};
  for (std::size_t row = 0; row < kSections.size(); ++row)
    rows.at(static_cast<std::size_t>(kSections.at(row).mode)) = row;
  return rows;
}();

// Every mode has a row of its own.
constexpr bool everyModeOnce() {
  for (std::size_t mode = 0; mode < kSections.size(); ++mode) {
    if (static_cast<std::size_t>(kSections.at(kRowOfMode.at(mode)).mode) != mode)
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
  return kSections[kRowOfMode[static_cast<std::size_t>(mode)]];
}

const Section* sectionNamed(std::string_view line) {
  for (const Section& section : kSections) {
    if (section.name == line)
      return &section;
  }
  return nullptr;
}

std::string parameterNames(const Section& section) {
  std::string names;
  for (const Parameter& parameter : section.parameters) {
    if (!names.empty())
      names += ", ";
    names += tr(parameter.name.data());
  }
  return names;
}

std::string sectionNames() {
  std::string names;
  for (std::size_t i = 0; i + 1 < kSections.size(); ++i) {
    if (i > 0)
      names += ", ";
    names += kSections[i].name;
  }
  return tr("{1} and {2}", {names, kSections.back().name});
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
    return tr("unknown section {1}; the sections are {2}",
              {quoted(state.scriptLine), sectionNames()});
  return tr("the script ends inside the parameter lines of {1}: {2} needed, {3} given",
            {known->name, std::to_string(known->parameters.size()),
             std::to_string(state.scriptLineNumber - line)});
}

}  // namespace tamblo
