/*
 * Turns the command line, and settings handed in as C strings, into an Options value; nothing here
 * reads the environment or prints. A refusal is a false result with one line of text in `err`.
 * parseOptions() reads the leading options in order, then checks that they agree, and only then
 * takes what follows as directory, patterns or script. The other settings functions write into the
 * same Options, so their order counts: jobsSetting() overwrites the number of workers and must run
 * before parseOptions() for -j to win, and a journal setting made later escapes optionsAgree().
 */
#include "options.h"

#include <algorithm>
#include <string_view>

#include "messages.h"

namespace tamblo {

namespace {

// A lone "-" is no option, so it ends the options and is taken as an operand.
bool isOption(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-';
}

// An argument as a shell reads it back: quoted when it holds more than plain characters.
std::string forShell(std::string_view arg) {
  // An empty argument is quoted too, as '', since bare it would vanish from the command line.
  if (!arg.empty() && arg.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789_-+=.,/:@%") == arg.npos)
    return std::string(arg);
  // Nothing can be escaped inside single quotes, so a quote in the text closes them, stands
  // escaped, and opens them again: it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : arg)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A count of 1 or more, written in digits; 0 when `text` is not one.
std::size_t countIn(std::string_view text) {
  std::size_t count = 0;
  // At most six digits count, so an accepted number is 999999 at the highest and cannot overflow.
  // After a bad character or in a longer text the sum may wrap, but it is then dropped: "12a",
  // "-3", "1000000" and "000" all give 0.
  bool digits = !text.empty() && text.size() <= 6;
  for (const char c : text) {
    digits = digits && c >= '0' && c <= '9';
    count = count * 10 + static_cast<std::size_t>(c - '0');
  }
  return digits ? count : 0;
}

// The most workers a run starts, however many are asked for.
constexpr std::size_t kMostJobs = 1024;

// The value of -j N, -jN, --jobs N or --jobs=N at argv[at]; `at` moves past a value that
// is an argument of its own. False, with one line in `err`, for a value that is no count.
bool readJobs(int argc, char** argv, int& at, Options& options, std::string* err) {
  const std::string_view arg = argv[at];
  std::string_view value;
  if (arg == "-j" || arg == "--jobs") {
    if (at + 1 >= argc) {
      *err = "tamblo: " + tr("{1} needs a number of workers (see tamblo --help)", {arg});
      return false;
    }
    // Leaves `at` on the value, not after it; the loop of parseOptions() takes the step past it.
    value = argv[++at];
  } else {
    // Cuts off "--jobs=" (7 characters) or "-j" (2): "-j8" gives "8", while "-j=8" gives "=8" and
    // is refused as no count.
    value = arg.substr(arg.starts_with("--jobs=") ? 7 : 2);
  }
  // The cap leaves 0 as it is, so the test below still sees a bad value; 5000 becomes 1024.
  options.jobs = std::min(countIn(value), kMostJobs);
  if (options.jobs == 0) {
    *err = "tamblo: " + tr("the number of workers must be 1 or more, not '{1}'", {value});
    return false;
  }
  return true;
}

// Whatever begins with -j is claimed here, so "-jx" is reported as a bad number of workers rather
// than as an unknown option.
bool isJobsOption(std::string_view arg) {
  return arg == "--jobs" || arg.starts_with("--jobs=") || arg.starts_with("-j");
}

// --color, alone (always) or with =auto, =always or =never.
bool readColour(std::string_view arg, Options& options, std::string* err) {
  // 8 is the length of "--color="; with nothing after it the value is empty and is refused.
  const std::string_view value = arg == "--color" ? "always" : arg.substr(8);
  if (value == "auto") {
    options.colour = ColourChoice::automatic;
  } else if (value == "always") {
    options.colour = ColourChoice::always;
  } else if (value == "never") {
    options.colour = ColourChoice::never;
  } else {
    *err = "tamblo: " + tr("--color takes auto, always or never, not '{1}'", {value});
    return false;
  }
  return true;
}

// The arguments of --entries: the directory, then the name patterns.
bool readEntries(int argc, char** argv, int at, Options& options, std::string* err) {
  if (at >= argc) {
    *err = std::string("tamblo: ") + tr("--entries needs a directory (see tamblo --help)");
    return false;
  }
  options.entriesDirectory = argv[at];
  // With the directory as the last argument the range is empty, and so is the list of patterns.
  options.entryPatterns.assign(argv + at + 1, argv + argc);
  return true;
}

// The options that take no value; false when `arg` is none of them.
bool readFlag(std::string_view arg, Options& options) {
  // Options that share a field overwrite each other, so the last one given wins: --check --diff
  // leaves a diff, --undo --runs a list of runs.
  if (arg == "--check") {
    options.kind = RunKind::check;
  } else if (arg == "--diff" || arg == "--dry-run") {
    options.kind = RunKind::diff;
  } else if (arg == "--keep-line-ends") {
    options.keepLineEnds = true;
  } else if (arg == "--fsync") {
    options.fsync = true;
  } else if (arg == "--undo") {
    options.action = Action::undo;
  } else if (arg == "--runs") {
    options.action = Action::runs;
  } else if (arg == "--force") {
    options.force = true;
  } else if (arg == "--all-or-nothing") {
    options.allOrNothing = true;
  } else if (arg == "--no-journal") {
    options.journal = false;
  } else if (arg == "--no-pause") {
    options.pause = false;
  } else if (arg == "-q" || arg == "--quiet") {
    options.quiet = true;
  } else if (arg == "-v" || arg == "--verbose") {
    options.verbose = true;
  } else if (arg == "--help" || arg == "-h") {
    options.help = true;
  } else if (arg == "--version") {
    options.version = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool jobsSetting(const char* jobs, Options& options, std::string* err) {
  if (!jobs)
    return true;
  options.jobs = std::min(countIn(jobs), kMostJobs);
  if (options.jobs == 0) {
    *err = "tamblo: " + tr("TAMBLO_JOBS must be a number of workers, 1 or more, not '{1}'", {jobs});
    return false;
  }
  return true;
}

bool startsWithOption(int argc, char** argv) {
  return argc >= 2 && isOption(argv[1]);
}

// The error line for options found after the script at argv[first], with the command put in
// working order; empty when there are none. For `tamblo -q a.txt -j 4`, `leading` is -q and
// `options` is -j 4, which gives `tamblo -q -j 4 a.txt`.
std::string optionsAfterScript(int argc, char** argv, int first) {
  bool any = false;
  std::string options;
  std::string rest;
  for (int at = first + 1; at < argc; ++at) {
    const std::string_view arg = argv[at];
    const bool option = isOption(arg);
    any = any || option;
    (option ? options : rest) += ' ' + forShell(arg);
    // The value of -j goes with it.
    if ((arg == "-j" || arg == "--jobs") && at + 1 < argc)
      options += ' ' + forShell(argv[++at]);
  }
  if (!any)
    return {};
  std::string leading;
  for (int at = 1; at < first; ++at)
    leading += ' ' + forShell(argv[at]);
  return "tamblo: " + tr("options go before the script: {1}",
                         {"tamblo" + leading + options + ' ' + forShell(argv[first]) + rest});
}

bool keepLineEndsAsked(const char* lineEnds) {
  return lineEnds && std::string_view(lineEnds) == "keep";
}

// Can only turn the pause off, as --no-pause does, so it may run before or after parseOptions().
void pauseSetting(const char* pause, Options& options) {
  if (pause && std::string_view(pause) == "never")
    options.pause = false;
}

bool fsyncAsked(const char* value) {
  return value && std::string_view(value) == "1";
}

bool journalSettings(const char* journal, const char* allOrNothing, const char* keepRuns,
                     Options& options, std::string* err) {
  if (journal && std::string_view(journal) == "off")
    options.journal = false;
  if (allOrNothing && std::string_view(allOrNothing) == "1")
    options.allOrNothing = true;
  if (!keepRuns)
    return true;
  const std::string_view text = keepRuns;
  // Counted apart from `options`, so a bad value leaves keepRuns as it was; the two settings above
  // have been applied by then.
  const std::size_t count = countIn(text);
  if (count == 0) {
    *err =
        "tamblo: " + tr("TAMBLO_KEEP_RUNS must be a number of runs, 1 or more, not '{1}'", {text});
    return false;
  }
  options.keepRuns = count;
  return true;
}

// Needs all options read, since a conflict does not depend on their order. The first conflict
// found is the one reported, and `err` stays untouched when there is none.
bool optionsAgree(const Options& options, std::string* err) {
  if ((options.action == Action::undo || options.action == Action::runs) &&
      options.kind == RunKind::check) {
    *err = std::string("tamblo: ") +
           tr("--check does not go with --undo or --runs (see tamblo --help)");
  } else if (options.action == Action::runs && options.kind == RunKind::diff) {
    *err = std::string("tamblo: ") + tr("--diff does not go with --runs (see tamblo --help)");
  } else if (options.action == Action::entries && options.kind != RunKind::run) {
    *err = std::string("tamblo: ") +
           tr("--entries does not go with --check or --diff (see tamblo --help)");
  } else if (options.force && options.action != Action::undo) {
    *err = std::string("tamblo: ") + tr("--force goes with --undo only (see tamblo --help)");
  } else if (options.allOrNothing && !options.journal && options.action == Action::script &&
             options.kind == RunKind::run) {
    *err = std::string("tamblo: ") + tr("--all-or-nothing needs the journal, which --no-journal or "
                                        "TAMBLO_JOURNAL=off turns off");
  } else {
    return true;
  }
  return false;
}

bool parseOptions(int argc, char** argv, const char* lineEnds, Options& options, std::string* err) {
  options.keepLineEnds = keepLineEndsAsked(lineEnds);
  int at = 1;
  // Options end at the first argument that is not one, or after `--`.
  for (; at < argc; ++at) {
    const std::string_view arg = argv[at];
    if (arg == "--") {
      // Steps past the `--`, so that a script whose name begins with a dash can follow.
      ++at;
      break;
    }
    if (arg.size() < 2 || arg[0] != '-')
      break;
    // --entries takes the rest of the command line.
    if (arg == "--entries") {
      options.action = Action::entries;
      ++at;
      break;
    }
    if (readFlag(arg, options))
      continue;
    if (isJobsOption(arg)) {
      if (!readJobs(argc, argv, at, options, err))
        return false;
    } else if (arg == "--color" || arg.starts_with("--color=")) {
      if (!readColour(arg, options, err))
        return false;
    } else {
      *err = "tamblo: " + tr("unknown option '{1}' (see tamblo --help)", {arg});
      return false;
    }
  }
  // Comes before the checks, so help needs neither a script nor options that agree. A bad option
  // anywhere in the loop has already failed the call, even after --help.
  if (options.help || options.version)
    return true;
  if (!optionsAgree(options, err))
    return false;
  if (options.action == Action::entries)
    return readEntries(argc, argv, at, options, err);
  // The script of an undo may be left out; a list of runs takes none.
  if (options.action != Action::script && argc - at <= (options.action == Action::undo ? 1 : 0)) {
    // An undo with no argument gets an empty script name, with one it gets that name; with more it
    // falls through to the errors below.
    options.script = argc > at ? argv[at] : "";
    return true;
  }
  if (options.action == Action::runs) {
    *err = std::string("tamblo: ") + tr("--runs takes no script (see tamblo --help)");
    return false;
  }
  // Tried first because its message is the more useful one; when it comes back empty, the surplus
  // arguments are plain names and the general error follows.
  if (argc - at > 1 && !(*err = optionsAfterScript(argc, argv, at)).empty())
    return false;
  if (argc - at != 1) {
    *err = std::string("tamblo: ") + (argc - at == 0 ? tr("no script given (see tamblo --help)")
                                                     : tr("one script only (see tamblo --help)"));
    return false;
  }
  options.script = argv[at];
  return true;
}

}  // namespace tamblo
