// Runs every case directory under tests/cases against the built interpreter.
//
// Each directory of tests/cases is a case (TAMBLO_CASE=<name> runs only that one).
// A case holds `script.tmb`, an optional `before/` tree, an optional `after/` tree with the
// files the run must create or change, `stdout` (exact), and optionally `status` (default
// 0), `args` (one argument per line; default `script.tmb`), `stdin` and `env` (NAME=VALUE
// lines, `{work}` standing for the work directory) and `read-only` (paths of files under
// before/, one per line, that the run finds without write permission). `stdout`, `status`, `env`
// and `after/` may have a host-specific variant (`stdout.windows`, `after.windows/`) that replaces
// the common one. An optional `stderr` is the exact standard error; without it the run's
// standard error is passed on to ours. A file `skip-wine` holds the reason why the case cannot pass
// under Wine, whose cmd.exe is not the real one; the case is skipped there. A file `language`
// names the catalogue (zh_CN) that the case's words come from; built without it beside the
// program (no msgfmt, Windows), the interpreter speaks English and the case is skipped. The
// run happens in a fresh work directory holding `before/` and the script, with
// TAMBLO_DRIVES=<work>/drives (on Windows, with the `drives/` trees on test drives:
// host_drives.h) and its journal in a directory of its own (XDG_STATE_HOME). The tree after the run
// must be before/ + after/ + the script, nothing more; the interpreter's scratch directory
// drives/c/temp is ignored unless after/ has files there; its lock file always is.
//
// Cases that start from the same files share them: instead of `before/`, a file `fixture`
// names a directory under tests/fixtures that stands for it. Cases that differ in one
// script line only are one case: its script holds `{line}` where that line goes, and a file
// `lines` holds the variants, one a line, blanks kept; the case runs once for each, with the
// same expectations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host_drives.h"
#include "run_program.h"
#include "temp_dir.h"
#include "wine.h"

namespace tamblo::test {
namespace {

namespace fs = std::filesystem;

using Tree = std::map<std::string, std::string>;  // relative path -> bytes

const fs::path kCases = TAMBLO_CASES_DIR;
const fs::path kFixtures = TAMBLO_FIXTURES_DIR;
const fs::path kProgram = TAMBLO_PROGRAM;
const std::string kScratch = "drives/c/temp/";
// The script line that a case with `lines` replaces with each of them.
const std::string kLinePlaceholder = "{line}";

#ifdef _WIN32
constexpr const char* kHost = "windows";
// Windows always names its command interpreter in COMSPEC.
constexpr bool kKeepComspec = true;
#else
constexpr const char* kHost = "posix";
// A COMSPEC left in a developer's environment would take over every command line.
constexpr bool kKeepComspec = false;
#endif

// Wine's pause prompt, and the real one with the line end it writes after the key.
const std::string kWinePause = "Press any key to continue... ";
const std::string kPause = "Press any key to continue . . . \n";

Tree readTree(const fs::path& root) {
  Tree tree;
  if (!fs::exists(root))
    return tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file())
      continue;
    tree[fs::relative(entry.path(), root).generic_string()] = readFile(entry.path());
  }
  return tree;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    result.push_back(line);
  }
  return result;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The case's file or tree for this host when it has one (`after.windows`), else the common one.
fs::path hostFile(const fs::path& dir, const std::string& name) {
  fs::path specific = dir / (name + "." + kHost);
  return fs::exists(specific) ? specific : dir / name;
}

// The text without the count lines of copy ("        1 file(s) copied.").
std::string withoutCopyCounts(const std::string& text) {
  std::string out;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = std::min(text.find('\n', begin), text.size() - 1) + 1;
    std::string_view line(text.data() + begin, end - begin);
    bool count = line.rfind("        ", 0) == 0 && line.find(" file(s) copied.") != line.npos;
    if (!count)
      out += line;
    begin = end;
  }
  return out;
}

// The tree a case starts from: its own `before/`, or the fixture it names.
fs::path beforeTree(const fs::path& dir) {
  if (fs::exists(dir / "fixture"))
    return kFixtures / lines(readFile(dir / "fixture")).at(0);
  return dir / "before";
}

// The case's script, once for each of its `lines` when it has them.
std::vector<std::string> scripts(const fs::path& dir) {
  const std::string script = readFile(dir / "script.tmb");
  if (!fs::exists(dir / "lines"))
    return {script};
  const std::size_t at = script.find(kLinePlaceholder);
  if (at == std::string::npos)
    return {};
  std::vector<std::string> out;
  for (const std::string& line : lines(readFile(dir / "lines")))
    out.push_back(std::string(script).replace(at, kLinePlaceholder.size(), line));
  return out;
}

// The first name in the case's trees that no Windows file can have, or "": one with a
// character such as `"` or `*`, or ending in a blank or a dot.
std::string nameWindowsRefuses(const fs::path& dir) {
  for (const fs::path& tree : {beforeTree(dir), dir / "after"}) {
    if (!fs::exists(tree))
      continue;
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
      std::string name = entry.path().filename().string();
      bool refused =
          name.back() == ' ' || name.back() == '.' ||
          std::any_of(name.begin(), name.end(), [](unsigned char c) {
            return c < 0x20 || std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) !=
                                   std::string_view::npos;
          });
      if (refused)
        return name;
    }
  }
  return "";
}

bool isScratch(const std::string& path) {
  return path.rfind(kScratch, 0) == 0;
}

std::string printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes.substr(0, 400)) {
    if (c == '\n') {
      out += "\\n\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c >= 0x7f) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (bytes.size() > 400)
    out += "...";
  return out;
}

// One run of the case in `dir` with `script`, checked against what the case expects.
void runCase(const fs::path& dir, const std::string& script) {
  const fs::path before = beforeTree(dir);
  TempDir work;
  if (fs::exists(before))
    fs::copy(before, work.path(), fs::copy_options::recursive);
  writeFile(work.path() / "script.tmb", script);
  std::vector<fs::path> readOnly;
  if (fs::exists(dir / "read-only")) {
    for (const std::string& line : lines(readFile(dir / "read-only")))
      readOnly.push_back(work.path() / line);
  }
  for (const fs::path& file : readOnly) {
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  fs::create_directories(work.path() / "drives");
  HostDrives drives(work.path() / "drives");
  if (std::string reason = drives.setUp(); !reason.empty())
    GTEST_SKIP() << reason;

  std::vector<std::string> args = {"script.tmb"};
  if (fs::exists(dir / "args"))
    args = lines(readFile(dir / "args"));
  // Each run keeps its journal apart from the tree it is checked on, and from the user's.
  const TempDir state;
  // The interpreter's own words are compared in English unless a case's env asks for
  // another language.
  Environment environment = {{"TAMBLO_DRIVES", (work.path() / "drives").string()},
                             {"XDG_STATE_HOME", state.str()},
                             {"LANGUAGE", ""},
                             {"LC_MESSAGES", "C"}};
  if (!kKeepComspec)
    environment.emplace_back("COMSPEC", "");
  if (fs::exists(hostFile(dir, "env"))) {
    for (const std::string& line : lines(readFile(hostFile(dir, "env")))) {
      std::size_t eq = line.find('=');
      ASSERT_NE(eq, std::string::npos) << "env line without '=': " << line;
      environment.emplace_back(line.substr(0, eq),
                               replaceAll(line.substr(eq + 1), "{work}", work.str()));
    }
  }
  std::string input = fs::exists(dir / "stdin") ? readFile(dir / "stdin") : "";

  ProgramRun run = runProgram(kProgram, args, work.path(), environment, input);
  drives.collect();
  for (const fs::path& file : readOnly)
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);

  std::string expectedStatus = "0";
  if (fs::exists(hostFile(dir, "status")))
    expectedStatus = lines(readFile(hostFile(dir, "status")))[0];
  EXPECT_EQ(std::to_string(run.status), expectedStatus);
#ifdef _WIN32
  run.output = replaceAll(run.output, "\r\n", "\n");
  run.errors = replaceAll(run.errors, "\r\n", "\n");
#endif
  if (fs::exists(hostFile(dir, "stderr"))) {
    const std::string expectedErrors = readFile(hostFile(dir, "stderr"));
    EXPECT_EQ(run.errors, expectedErrors) << "standard error:\n"
                                          << printable(run.errors) << "\nexpected:\n"
                                          << printable(expectedErrors);
  } else {
    std::cerr << run.errors;
  }
  std::string expectedOutput = readFile(hostFile(dir, "stdout"));
  if (runningUnderWine()) {
    // Wine's pause prompt differs, and its copy prints no count lines.
    run.output = replaceAll(run.output, kWinePause, kPause);
    expectedOutput = withoutCopyCounts(expectedOutput);
    run.output = withoutCopyCounts(run.output);  // a dry run's own copies print them
  }
  EXPECT_EQ(run.output, expectedOutput) << "output:\n"
                                        << printable(run.output) << "\nexpected:\n"
                                        << printable(expectedOutput);

  Tree expected = readTree(before);
  expected["script.tmb"] = script;
  for (auto& [path, bytes] : readTree(hostFile(dir, "after")))
    expected[path] = bytes;
  bool checkScratch = std::any_of(expected.begin(), expected.end(),
                                  [](const auto& file) { return isScratch(file.first); });
  Tree actual = readTree(work.path());
  for (const auto& [path, bytes] : actual) {
    // The lock that keeps runs out of each other's scratch files stays for the next run.
    if ((isScratch(path) && !checkScratch) || path == "drives/c/temp/tamblo.lock")
      continue;
    auto want = expected.find(path);
    if (want == expected.end()) {
      ADD_FAILURE() << "unexpected file " << path << ":\n" << printable(bytes);
    } else if (want->second != bytes) {
      ADD_FAILURE() << "file " << path << " is:\n"
                    << printable(bytes) << "\nexpected:\n"
                    << printable(want->second);
    }
  }
  for (const auto& [path, bytes] : expected) {
    if (!actual.count(path))
      ADD_FAILURE() << "missing file " << path;
  }
}

class Case : public ::testing::TestWithParam<std::string> {};

TEST_P(Case, Runs) {
  const fs::path dir = kCases / GetParam();
  if (runningUnderWine() && fs::exists(dir / "skip-wine")) {
    GTEST_SKIP() << "under Wine: " << readFile(dir / "skip-wine");
  }
  if (fs::exists(dir / "language")) {
    const std::string language = lines(readFile(dir / "language")).at(0);
    const fs::path catalogue = kProgram.parent_path().parent_path() / "share" / "locale" /
                               language / "LC_MESSAGES" / "tamblo.mo";
    if (!fs::exists(catalogue))
      GTEST_SKIP() << "the interpreter is built without its " << language << " catalogue";
  }
  if (std::string_view(kHost) == "windows") {
    if (std::string name = nameWindowsRefuses(dir); !name.empty())
      GTEST_SKIP() << "the case has a file name that Windows does not allow: " << name;
  }
  ASSERT_FALSE(fs::exists(dir / "fixture") && fs::exists(dir / "before"))
      << "a case starts from its before/ or from a fixture, not both";
  if (fs::exists(dir / "fixture"))
    ASSERT_TRUE(fs::is_directory(beforeTree(dir))) << "no fixture " << beforeTree(dir);
  const std::vector<std::string> runs = scripts(dir);
  ASSERT_FALSE(runs.empty()) << "`lines` needs lines and a script that holds " << kLinePlaceholder;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(fs::exists(dir / "lines") ? "line " + std::to_string(i + 1) + " of `lines`: " +
                                                 printable(lines(readFile(dir / "lines"))[i])
                                           : std::string("the script"));
    runCase(dir, runs[i]);
    if (HasFatalFailure() || IsSkipped())
      return;
  }
}

// Every case, or only the one named by TAMBLO_CASE (as ctest runs them natively, one test
// each; under Wine one process runs them all).
std::vector<std::string> caseNames() {
  if (const char* only = std::getenv("TAMBLO_CASE"); only && *only)
    return {only};
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kCases)) {
    if (entry.is_directory())
      names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Cases, Case, ::testing::ValuesIn(caseNames()), [](const auto& info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
});

}  // namespace
}  // namespace tamblo::test
