// The command line: options first, then the one script.
#pragma once

#include <string>

#include "state.h"

namespace tamblo {

struct Options {
  RunKind kind = RunKind::run;
  bool help = false;
  bool version = false;
  bool keepLineEnds = false;  // no CR LF conversion: the bytes apart from the replacements
  bool fsync = false;         // each file's data on disk before it takes its place
  std::string script;
};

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
