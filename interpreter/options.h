// The command line: options first, then the one script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "state.h"

namespace tamblo {

// What the command line asks for besides running a script.
enum class Action : std::uint8_t {
  script,   // run, check or dry-run the script
  undo,     // take back the latest run (of the script, when one is named)
  runs,     // list the runs the journal keeps
  entries,  // print the entry lines of the files under a directory
};

// Whether the diff and the check's report are coloured: on a terminal, always or never.
enum class ColourChoice : std::uint8_t { automatic, always, never };

struct Options {
  RunKind kind = RunKind::run;
  Action action = Action::script;
  bool help = false;
  bool version = false;
  bool keepLineEnds = false;  // no CR LF conversion: the bytes apart from the replacements
  bool fsync = false;         // each file's data on disk before it takes its place
  bool journal = true;        // keep what a run replaces, so that it can be undone
  bool allOrNothing = false;  // a run that fails or is stopped takes itself back
  bool force = false;         // an undo overwrites files changed since the run
  std::size_t keepRuns = 10;  // runs the journal keeps
  std::size_t jobs = 0;       // workers that prepare files; 0: one per core we may use
  ColourChoice colour = ColourChoice::automatic;
  bool pause = true;     // the closing "Press any key" line and its wait
  bool quiet = false;    // no console line for an entry carried out
  bool verbose = false;  // a closing summary on standard error
  std::string script;
  // --entries: the directory (a script path or a host path) and the name patterns.
  std::string entriesDirectory;
  std::vector<std::string> entryPatterns;
};

// The closing pause as TAMBLO_PAUSE asks (null when unset): "never" leaves it out, also
// for runs without options.
void pauseSetting(const char* pause, Options& options);

// The journal's settings from the environment, which count for runs without options too
// (those the editor starts): TAMBLO_JOURNAL=off, TAMBLO_ALL_OR_NOTHING=1 and
// TAMBLO_KEEP_RUNS=N. False, with one line in `err`, for a count that is not one.
bool journalSettings(const char* journal, const char* allOrNothing, const char* keepRuns,
                     Options& options, std::string* err);

// The workers asked for by TAMBLO_JOBS=N (null when unset), which -j overrides. False,
// with one line in `err`, for a count that is not one.
bool jobsSetting(const char* jobs, Options& options, std::string* err);

// False, with one line in `err`, when the options asked for cannot go together.
bool optionsAgree(const Options& options, std::string* err);

// Whether the arguments start with an option; without one, the command line is the
// classic one: exactly one script, anything else shows the banner.
bool startsWithOption(int argc, char** argv);

// When an argument after the script (argv[first]) is an option: the line that says so,
// with the command line as it should have been; empty otherwise.
std::string optionsAfterScript(int argc, char** argv, int first);

// Reads the arguments after the program's name. False, with one line in `err`, for an
// unknown option or anything but one script after the options. `lineEnds` is the value
// of TAMBLO_LINE_ENDS (null when unset).
bool parseOptions(int argc, char** argv, const char* lineEnds, Options& options, std::string* err);

// Whether the value of TAMBLO_LINE_ENDS (null when unset) asks for the bytes kept; it
// counts for runs without options too (those the editor starts).
bool keepLineEndsAsked(const char* lineEnds);

// Whether the value of TAMBLO_FSYNC (null when unset) asks for what --fsync does; it too
// counts for runs without options.
bool fsyncAsked(const char* value);

}  // namespace tamblo
