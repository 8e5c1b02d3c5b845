// Runs taken back, on either host: by --undo, or by themselves with --all-or-nothing. The
// tree is then as the run found it: the same files with the same bytes and sizes, every
// file that was there with its modification time, the same directories. A file changed
// after the run is left and named until --force; an undo is not done twice; a run whose
// journal cannot be kept changes nothing.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace tamblo::test {
namespace {

namespace fs = std::filesystem;

const fs::path kProgram = TAMBLO_PROGRAM;

// Replacements into a new target (in directories the run makes) and an existing one, a
// transplant, and a pattern copy onto an existing name (one.bak) and a new one (a.bak).
const std::string kScript =
    "[txt_content_replace]\nhello\nbye\nsrc\nout\\made\\deeper\na.txt\n"
    "[txt_content_replace]\nhello\nbye\nsrc\nout\na.txt\n"
    "[txt_content_replace_txt]\n<!-- b -->\n<!-- e -->\nsrc\\block.html\n<!-- b -->\n<!-- e "
    "-->\nout\\page.html\n"
    "[copy_file]\nsrc\nsrc\n*.txt > *.bak\n";

// What the run undone took back, latest first, on both hosts.
const std::string kUndone =
    "restored src\\one.bak\n"
    "removed src\\a.bak\n"
    "restored out\\page.html\n"
    "restored out\\a.txt\n"
    "removed out\\made\\deeper\\a.txt\n"
    "removed out\\made\\deeper\n"
    "removed out\\made\n"
    "Undone: 3 files restored, 4 removed.\n";

// The modification time in the host's own steps, which the standard library may round.
std::int64_t modifiedTime(const fs::path& path) {
#ifdef _WIN32
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(path.string().c_str(), GetFileExInfoStandard, &data))
    return -1;
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime);
#else
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return -1;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
}

struct FileState {
  std::string bytes;
  std::uintmax_t size = 0;
  std::int64_t modified = 0;
};

struct Tree {
  std::map<std::string, FileState> files;
  std::set<std::string> directories;
};

// The tree under `root`, the scratch drives (drives/) left out.
Tree snapshot(const fs::path& root) {
  Tree tree;
  for (auto entry = fs::recursive_directory_iterator(root); entry != fs::end(entry); ++entry) {
    const std::string name = fs::relative(entry->path(), root).generic_string();
    if (name == "drives") {
      entry.disable_recursion_pending();
    } else if (entry->is_directory()) {
      tree.directories.insert(name);
    } else {
      tree.files[name] = {readFile(entry->path()), entry->file_size(), modifiedTime(entry->path())};
    }
  }
  return tree;
}

// Each way `after` differs from `before`, a line each; empty when it does not.
std::string differences(const Tree& before, const Tree& after) {
  std::string out;
  for (const auto& [name, was] : before.files) {
    const auto now = after.files.find(name);
    if (now == after.files.end())
      out += "missing " + name + '\n';
    else if (now->second.bytes != was.bytes || now->second.size != was.size)
      out += "other bytes in " + name + ": " + now->second.bytes + '\n';
    else if (now->second.modified != was.modified)
      out += "other modification time of " + name + '\n';
  }
  for (const auto& [name, now] : after.files) {
    if (!before.files.count(name))
      out += "new file " + name + '\n';
  }
  for (const std::string& name : before.directories) {
    if (!after.directories.count(name))
      out += "missing directory " + name + '\n';
  }
  for (const std::string& name : after.directories) {
    if (!before.directories.count(name))
      out += "new directory " + name + '\n';
  }
  return out;
}

std::string withLfLineEnds(std::string text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\r' || at + 1 == text.size() || text[at + 1] != '\n')
      out += text[at];
  }
  return out;
}

// The old files carry a time of their own, so that one given anew would show.
void writeOld(const fs::path& path, const std::string& bytes) {
  writeFile(path, bytes);
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(24 * 1000));
}

// A work directory with the tree of kScript, and a journal of its own.
class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work_.path() / "src");
    fs::create_directories(work_.path() / "out");
    writeFile(work_.path() / "src/a.txt", "hello world\r\nsecond\r\n");
    writeFile(work_.path() / "src/block.html", "<!-- b -->\r\nnew block\r\n<!-- e -->\r\n");
    writeFile(work_.path() / "src/one.txt", "one\r\n");
    writeOld(work_.path() / "src/one.bak", "stale\r\n");
    writeOld(work_.path() / "out/a.txt", "old a\r\n");
    writeOld(work_.path() / "out/page.html",
             "head\r\n<!-- b -->\r\nold block\r\n<!-- e -->\r\ntail\r\n");
  }

  // tamblo with `args` in the work directory; standard output with LF line ends.
  ProgramRun tamblo(const std::vector<std::string>& args, Environment more = {}) {
    Environment environment = {{"TAMBLO_DRIVES", (work_.path() / "drives").string()},
                               {"XDG_STATE_HOME", state_.str()},
                               {"TAMBLO_ALL_OR_NOTHING", ""},
                               {"TAMBLO_JOURNAL", ""},
                               {"TAMBLO_KEEP_RUNS", ""}};
#ifndef _WIN32
    environment.emplace_back("COMSPEC", "");
#endif
    environment.insert(environment.end(), more.begin(), more.end());
    ProgramRun run = runProgram(kProgram, args, work_.path(), environment, "");
    run.output = withLfLineEnds(run.output);
    run.errors = withLfLineEnds(run.errors);
    return run;
  }

  // A run of `script` that must complete and change what kScript changes.
  void runScript() {
    writeFile(work_.path() / "s.tmb", kScript);
    before_ = snapshot(work_.path());
    const ProgramRun run = tamblo({"s.tmb"});
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    const std::map<std::string, std::string> written = {
        {"out/made/deeper/a.txt", "bye world\r\nsecond\r\n"},
        {"out/a.txt", "bye world\r\nsecond\r\n"},
        {"out/page.html", "head\r\n<!-- b -->\r\nnew block\r\n<!-- e -->\r\ntail\r\n"},
        {"src/a.bak", "hello world\r\nsecond\r\n"},
        {"src/one.bak", "one\r\n"}};
    for (const auto& [name, bytes] : written)
      ASSERT_EQ(readFile(work_.path() / name), bytes) << name;
    // Copies keep their sources' times, as the command interpreter's do.
    for (const char* copy : {"a", "one"}) {
      EXPECT_EQ(modifiedTime(work_.path() / "src" / (std::string(copy) + ".bak")),
                modifiedTime(work_.path() / "src" / (std::string(copy) + ".txt")))
          << copy;
    }
  }

  std::string treeChanges() {
    return differences(before_, snapshot(work_.path()));
  }

  TempDir work_;
  TempDir state_;
  Tree before_;
};

// One call of tamblo after the run and what it must come to.
struct Step {
  std::vector<std::string> args;
  int status;
  std::vector<std::string> output;  // what standard output holds
  std::string errors;               // what standard error holds
};

struct UndoCase {
  const char* name;
  bool editAfterRun;  // out/a.txt written to after the run
  std::vector<Step> steps;
};

const std::string kEdited = "edited\r\n";

const UndoCase kUndoCases[] = {
    {"LastRunThenOnceMore",
     false,
     {{{"--undo"}, 0, {kUndone}, ""}, {{"--undo"}, 1, {}, "is undone already"}}},
    {"ScriptNamedInOtherLetters", false, {{{"--undo", "S.TMB"}, 0, {kUndone}, ""}}},
    {"ChangedFileLeftThenForced",
     true,
     {{{"--undo", "s.tmb"},
       1,
       {"out\\a.txt changed since the run: left as it is\n",
        "Undone in part: 2 files restored, 4 removed, 1 left as it is.\n"},
       ""},
      {{"--undo", "--force", "s.tmb"},
       0,
       {"restored out\\a.txt\nUndone: 1 file restored, 0 removed.\n"},
       ""}}},
};

class TakingBack : public UndoTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(TakingBack, LeavesTheTreeAsTheRunFoundIt) {
  const UndoCase& c = GetParam();
  runScript();
  if (HasFatalFailure())
    return;
  if (c.editAfterRun)
    writeFile(work_.path() / "out/a.txt", kEdited);
  for (const Step& step : c.steps) {
    const ProgramRun undo = tamblo(step.args);
    EXPECT_EQ(undo.status, step.status) << undo.output << undo.errors;
    for (const std::string& piece : step.output)
      EXPECT_NE(undo.output.find(piece), std::string::npos) << undo.output << "lacks:\n" << piece;
    if (step.output.empty())
      EXPECT_EQ(undo.output, "");
    EXPECT_NE(undo.errors.find(step.errors), std::string::npos) << undo.errors;
    if (c.editAfterRun && step.status != 0)
      EXPECT_EQ(readFile(work_.path() / "out/a.txt"), kEdited) << "a changed file overwritten";
  }
  EXPECT_EQ(treeChanges(), "");
}

INSTANTIATE_TEST_SUITE_P(Undo, TakingBack, ::testing::ValuesIn(kUndoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoTest, AnAllOrNothingRunThatFailsTakesItselfBack) {
  // The last entry copies onto a read-only file, which fails it.
  const struct {
    const char* name;
    std::vector<std::string> args;
    Environment environment;
  } ways[] = {{"--all-or-nothing", {"--all-or-nothing", "s.tmb"}, {}},
              {"TAMBLO_ALL_OR_NOTHING=1", {"s.tmb"}, {{"TAMBLO_ALL_OR_NOTHING", "1"}}}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    const fs::path readOnly = work_.path() / "out/ro.txt";
    writeOld(readOnly, "ro\r\n");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    writeFile(work_.path() / "s.tmb", kScript + "[copy_file]\nsrc\nout\none.txt > ro.txt\n");
    before_ = snapshot(work_.path());
    const ProgramRun run = tamblo(way.args, way.environment);
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find("Nothing kept: 3 files restored, 4 removed.\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(treeChanges(), "");
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);
  }
}

TEST_F(UndoTest, ARunWithoutAJournalChangesNothing) {
  // The journal's root cannot be made under a file.
  writeFile(state_.path() / "tamblo", "in the way");
  writeFile(work_.path() / "s.tmb", kScript);
  before_ = snapshot(work_.path());
  const ProgramRun run = tamblo({"s.tmb"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("cannot keep the journal in"), std::string::npos) << run.errors;
  EXPECT_EQ(treeChanges(), "");
}

TEST_F(UndoTest, ARunAskedToKeepNoJournalLeavesNothingToUndo) {
  // Its copies are the command interpreter's on Windows, and wildcard names are not
  // Wine's: the replacements alone.
  writeFile(work_.path() / "s.tmb", kScript.substr(0, kScript.find("[txt_content_replace_txt]")));
  const ProgramRun run = tamblo({"--no-journal", "s.tmb"});
  EXPECT_EQ(run.status, 0) << run.output << run.errors;
  EXPECT_EQ(readFile(work_.path() / "out/a.txt"), "bye world\r\nsecond\r\n");
  const ProgramRun undo = tamblo({"--undo"});
  EXPECT_EQ(undo.status, 1);
  EXPECT_NE(undo.errors.find("no run to undo in"), std::string::npos) << undo.errors;
  EXPECT_EQ(readFile(work_.path() / "out/a.txt"), "bye world\r\nsecond\r\n");
}

}  // namespace
}  // namespace tamblo::test
