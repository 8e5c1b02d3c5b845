// The section table: whole-line names, each mode's row, and the section switch reading
// each section's parameter lines into their buffers and no further.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host_files.h"
#include "read_line.h"
#include "sections.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

using test::TempDir;
using test::writeFile;

TEST(Sections, NamedByTheWholeLineExactly) {
  for (const Section& section : sections()) {
    const std::string name(section.name);
    // Compares addresses, so sectionNamed must return the table's own row and not a copy of it.
    EXPECT_EQ(sectionNamed(name), &section) << name;
    // Each near miss is one byte off: a blank after or before, a CR left on the line, the bracket
    // missing, or the first letter in upper case. Taking 32 from a lower-case ASCII letter gives
    // its capital, so "[copy_file]" becomes "[Copy_file]"; this relies on names having such a
    // letter after the bracket.
    for (const std::string& near :
         {name + " ", " " + name, name + "\r", name.substr(1),
          "[" + std::string(1, static_cast<char>(name[1] - 32)) + name.substr(2)}) {
      EXPECT_EQ(sectionNamed(near), nullptr) << near;
    }
  }
  EXPECT_EQ(sectionNamed(""), nullptr);
  EXPECT_EQ(sectionNamed("["), nullptr);
}

TEST(Sections, EachModeHasItsOwnRow) {
  std::set<OperationMode> modes;
  for (const Section& section : sections()) {
    EXPECT_EQ(&sectionOf(section.mode), &section) << section.name;
    EXPECT_TRUE(modes.insert(section.mode).second) << section.name;
    // Only entries the driver runs itself have nothing to say when they fail.
    EXPECT_EQ(section.operation == nullptr, section.failure.empty()) << section.name;
  }
}

// The parameter lines of the script after the section line `name`, read by the switch.
struct Switched {
  bool done = false;
  State state{test::hostFiles()};
  std::string nextLine;  // the line the driver reads next
};

void switchTo(Switched& out, const std::string& name, const std::string& lines) {
  TempDir dir;
  writeFile(dir.path() / "script", lines);
  State& state = out.state;
  ASSERT_TRUE(state.scriptStream.open(test::hostFiles(), (dir.path() / "script").string()));
  // Marked values show afterwards which buffers the switch filled. ignoreCase starts true, so a
  // false can only come from the switch.
  state.findText = "find before";
  state.replaceText = "replacement before";
  state.sourcePath = "source before";
  state.targetPath = "target before";
  state.ignoreCase = true;
  state.scriptLine = name;
  state.scriptLineNumber = 1;
  out.done = switchOperationMode(state);
  // Reads on whether or not the switch succeeded, so nextLine shows where it stopped in the
  // script.
  readScriptLine(state, out.nextLine);
}

TEST(Sections, TheSwitchReadsEachSectionsParameterLines) {
  struct Case {
    std::string name;
    std::vector<std::string> buffers;  // find, replacement, source, target afterwards
    bool ignoreCase;
    std::string nextLine;
  };
  // A section that takes four lines gets "[copy_file]" as its source and the empty line as its
  // target, since parameter lines are plain text even when they look like a section; "5" is then
  // next. [copy_file] takes only "1" and "2", so the section line itself is next.
  const Case cases[] = {
      {"[txt_content_replace]", {"1", "2", "[copy_file]", ""}, false, "5"},
      {"[txt_content_replace_no_case]", {"1", "2", "[copy_file]", ""}, true, "5"},
      {"[copy_file]",
       {"find before", "replacement before", "1", "2"},
       true,  // left as it was
       "[copy_file]"},
      {"[txt_content_replace_txt]",
       {"find before", "replacement before", "source before", "target before"},
       true,
       "1"},
      {"[system_command]",
       {"find before", "replacement before", "source before", "target before"},
       true,
       "1"},
  };
  for (const Case& c : cases) {
    Switched switched;
    switchTo(switched, c.name, "1\n2\n[copy_file]\n\n5\n");
    const State& state = switched.state;
    ASSERT_TRUE(switched.done) << c.name;
    EXPECT_EQ(state.operationMode, sectionNamed(c.name)->mode) << c.name;
    EXPECT_EQ((std::vector<std::string>{state.findText, state.replaceText, state.sourcePath,
                                        state.targetPath}),
              c.buffers)
        << c.name;
    EXPECT_EQ(state.ignoreCase, c.ignoreCase) << c.name;
    EXPECT_EQ(switched.nextLine, c.nextLine) << c.name;
  }
}

TEST(Sections, AScriptEndingInsideTheParameterLinesSwitchesNothing) {
  Switched switched;
  switchTo(switched, "[txt_content_replace_no_case]", "1\n2\n");
  const State& state = switched.state;
  EXPECT_FALSE(switched.done);
  // switchTo sets no mode, so this is the one the State held before the switch.
  EXPECT_EQ(state.operationMode, OperationMode::txt_content_replace);
  EXPECT_TRUE(state.ignoreCase);
  EXPECT_EQ(sectionLineProblem(state, 1),
            "the script ends inside the parameter lines of [txt_content_replace_no_case]: 4 "
            "needed, 2 given");
}

TEST(Sections, AnUnknownSectionLineReadsNothing) {
  Switched switched;
  switchTo(switched, "[copy_files]", "1\n2\n");
  EXPECT_FALSE(switched.done);
  EXPECT_EQ(switched.state.sourcePath, "source before");
  EXPECT_EQ(switched.nextLine, "1");
  // rfind from position 0 can match only at the very start, so this checks how the message begins
  // and leaves the rest open.
  EXPECT_EQ(sectionLineProblem(switched.state, 1).rfind("unknown section \"[copy_files]\"; ", 0),
            0u);
}

}  // namespace
}  // namespace tamblo
