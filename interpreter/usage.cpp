#include "usage.h"

#include <string_view>

#include "messages.h"
#include "sections.h"

namespace tamblo {

// Kept in step with the manual page, docs/tamblo.1.
namespace {

// The sections' words are broken into lines of this many columns at most.
constexpr std::size_t kWidth = 76;
constexpr std::string_view kIndent = "      ";

constexpr const char* kHead = toTranslate(R"(Usage: tamblo [OPTION]... SCRIPT
       tamblo --undo [--diff] [--force] [SCRIPT|RUN]
       tamblo --runs
       tamblo --entries DIR [PATTERN]...

Carries out a script of sections, one after another; each section line is
followed by its parameter lines, then by its entry lines:
)");

constexpr const char* kTail = toTranslate(R"(
Options:
  --check            report every problem that can be known before anything
                     is written (SCRIPT:LINE: error|warning: TEXT), files
                     read as the entries above leave them; write nothing
  --diff, --dry-run  carry out the script into a staging area, run no command
                     line, and print a unified diff of every file that would
                     be created or changed, then how many
  --keep-line-ends   write files byte for byte apart from the replacements,
                     without the CR LF line ends written by default
  --fsync            also put each file's data on disk before it takes its
                     place: a power loss during the run leaves each target
                     old or new, never empty (a completed run is always on
                     disk before it ends)
  -j, --jobs N       prepare the files of replacement sections on N workers
                     (default: one per core the run may use); each is put in
                     place, and its lines printed, in script order, so that
                     the files and the console are those of -j 1
  --all-or-nothing   when an entry fails or a signal stops the run, take back
                     what it changed before it ends (command lines excepted)
  --no-journal       keep no journal of the run; it cannot be undone
  --no-pause         end without "Press any key to continue . . . " and
                     without waiting for a key, as for a pipe or a log
  -q, --quiet        print no console line for an entry carried out; the
                     lines of one that fails are printed
  -v, --verbose      end with a summary on standard error: files written and
                     created, command lines run, seconds taken
  --color[=WHEN]     colour the diffs and the check's report: auto (on a
                     terminal, unless NO_COLOR is set), always (the default
                     of --color alone) or never
  --undo             take back the latest run (of SCRIPT) that changed
                     anything, or the RUN that --runs names: each file it
                     replaced put back, each it made removed; a file changed
                     since is left and named; with --diff, show what that
                     would change and write nothing
  --force            with --undo: take back files changed since the run too
  --runs             list the runs the journal keeps (RUN: their names),
                     newest first
  --entries DIR [PATTERN]...
                     print an entry line for each file under DIR, named
                     relative to it with \ between names, sorted; only those
                     matching a PATTERN (*.html) when given, quoted for the
                     shell
  -h, --help         print this help
  --version          print the version

Environment:
  TAMBLO_DRIVES      the directory that drive letters map into (X: is
                     $TAMBLO_DRIVES/x); default ~/.local/share/tamblo/drives
  TAMBLO_LINE_ENDS   "keep" does what --keep-line-ends does
  TAMBLO_FSYNC       "1" does what --fsync does
  TAMBLO_JOURNAL     "off" does what --no-journal does
  TAMBLO_ALL_OR_NOTHING
                     "1" does what --all-or-nothing does
  TAMBLO_KEEP_RUNS   how many runs the journal keeps (default 10)
  TAMBLO_JOBS        how many workers, as -j sets it
  TAMBLO_PAUSE       "never" does what --no-pause does
  NO_COLOR           set and not empty: no colour unless --color=always
  XDG_STATE_HOME     the journal is in $XDG_STATE_HOME/tamblo/runs (default
                     ~/.local/state/tamblo/runs)
  TMPDIR             where --check and --diff keep their staging area
                     (default /tmp), removed when they end
  COMSPEC            the command interpreter of [system_command] lines
                     ($COMSPEC /c LINE); unset, /bin/sh -c LINE
  LANGUAGE, LC_ALL, LC_MESSAGES, LANG
                     the language of this help, of the check's problems and
                     of the messages on standard error (zh_CN: Simplified
                     Chinese); the console lines stay in English

Exit status:
  0      complete (--check: no error, warnings at most)
  1      an entry failed, or what was written could not be put on disk
         (--check: errors found; --undo: nothing to undo, or a file left
         as it is or not restored)
  2      a wrong command line
  128+N  stopped by signal N
)");

// `text` as lines of kWidth columns at most, each indented, broken at blanks.
std::string wrapped(std::string_view text) {
  std::string lines;
  std::size_t column = 0;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    if (column > 0 && column + 1 + word.size() > kWidth) {
      lines += '\n';
      column = 0;
    }
    lines += column == 0 ? kIndent : " ";
    lines += word;
    column += (column == 0 ? kIndent.size() : 1) + word.size();
  }
  return lines + '\n';
}

std::string sectionsText() {
  std::string text;
  std::string above;  // the parameter lines of the section above
  for (const Section& section : sections()) {
    const std::string parameters = parameterNames(section);
    const std::string_view entries = tr(section.entries.data());
    text += "  " + std::string(section.name) + '\n';
    if (parameters.empty())
      text += wrapped(tr("no parameters; {1}", {entries}));
    else if (parameters == above)
      text += wrapped(entries);
    else
      text += wrapped(tr("parameters: {1}", {parameters})) + wrapped(entries);
    above = parameters;
  }
  return text;
}

}  // namespace

std::string usageText() {
  return tr(kHead) + sectionsText() + tr(kTail);
}

std::string versionText() {
  return "tamblo " TAMBLO_VERSION
         "\n"
         "Copyright (c) 2027 The Tamblo authors.\n"
         "MIT licence: free to use, copy, change and pass on, with no warranty.\n";
}

}  // namespace tamblo
