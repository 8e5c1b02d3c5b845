/*
 * Feeds command lines and environment values to the option parsing and checks the resulting
 * Options or the exact error text. parse() builds an argv like main's, while environment values
 * are passed as plain strings, with null for unset, so no test touches the real environment. Where
 * a setting has a function of its own, such as jobsSetting or fsyncAsked, it is applied to the
 * Options first and the command line is parsed over it, so that an option wins.
 */
#include "options.h"

#include "colour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamblo {
namespace {

// Parses `args` (the program's name left out) as main() would hand them over.
bool parse(std::vector<std::string> args, const char* lineEnds, Options& options,
           std::string* err) {
  // The name goes in before any pointer is taken, since an insert moves the strings. `args` is a
  // copy of the caller's list and lives until the return, which keeps the pointers in argv valid
  // during the call. `options` isn't reset here, so what a test set beforehand is still there when
  // parsing begins.
  args.insert(args.begin(), "tamblo");
  std::vector<char*> argv;
  argv.reserve(args.size());
  for (std::string& arg : args)
    argv.push_back(arg.data());
  return parseOptions(static_cast<int>(argv.size()), argv.data(), lineEnds, options, err);
}

TEST(Options, KeepLineEndsByOptionOrEnvironment) {
  struct KeepCase {
    std::vector<std::string> args;
    const char* lineEnds;  // TAMBLO_LINE_ENDS, null when unset
    bool keep;
    std::string script;
  };
  // Of the environment values tried, just "keep" turns the setting on; "crlf" and an empty value
  // leave it off. "--" ends the options, which lets "-b.tmb" be taken as a script in spite of its
  // dash.
  const KeepCase cases[] = {
      {{"--keep-line-ends", "a.tmb"}, nullptr, true, "a.tmb"},
      {{"--keep-line-ends", "--", "-b.tmb"}, nullptr, true, "-b.tmb"},
      {{"--", "a.tmb"}, "keep", true, "a.tmb"},
      {{"--", "a.tmb"}, "crlf", false, "a.tmb"},
      {{"--", "a.tmb"}, "", false, "a.tmb"},
      {{"--", "a.tmb"}, nullptr, false, "a.tmb"},
  };
  for (const KeepCase& c : cases) {
    Options options;
    std::string err;
    ASSERT_TRUE(parse(c.args, c.lineEnds, options, &err)) << c.args[0] << ": " << err;
    // The message reads args[1], so each row needs at least two arguments.
    EXPECT_EQ(options.keepLineEnds, c.keep) << c.args[1];
    EXPECT_EQ(options.script, c.script);
  }
}

TEST(Options, FsyncByOptionOrEnvironment) {
  struct FsyncCase {
    std::vector<std::string> args;
    const char* fsync;  // TAMBLO_FSYNC, null when unset
    bool expected;
  };
  // --fsync holds even against "0" in the environment. Without the option, "1" turns it on, while
  // "0", an empty value and an unset one don't.
  const FsyncCase cases[] = {
      {{"--fsync", "a.tmb"}, nullptr, true}, {{"--fsync", "a.tmb"}, "0", true},
      {{"--", "a.tmb"}, "1", true},          {{"--", "a.tmb"}, "0", false},
      {{"--", "a.tmb"}, "", false},          {{"--", "a.tmb"}, nullptr, false},
  };
  for (const FsyncCase& c : cases) {
    Options options;
    options.fsync = fsyncAsked(c.fsync);  // as the driver sets it before the options
    std::string err;
    ASSERT_TRUE(parse(c.args, nullptr, options, &err)) << c.args[0] << ": " << err;
    EXPECT_EQ(options.fsync, c.expected) << c.args[0] << " " << (c.fsync ? c.fsync : "unset");
    EXPECT_EQ(options.script, "a.tmb");
  }
}

TEST(Options, AWrongCommandLineIsOneLine) {
  struct WrongCase {
    std::vector<std::string> args;
    std::string err;
  };
  // For options after the script, the message gives the command line back in a working order:
  // options first in the order they came, then the other words, quoted where a shell needs it. So
  // "it's" becomes 'it'\''s', which closes the quote, adds an escaped one and opens it again. The
  // late "-j" is reported as misplaced, not as lacking its number.
  const WrongCase cases[] = {
      {{"--frobnicate", "a.tmb"}, "tamblo: unknown option '--frobnicate' (see tamblo --help)"},
      {{"-x"}, "tamblo: unknown option '-x' (see tamblo --help)"},
      {{"--keep-line-ends"}, "tamblo: no script given (see tamblo --help)"},
      {{"--keep-line-ends", "a.tmb", "b.tmb"}, "tamblo: one script only (see tamblo --help)"},
      {{"--keep-line-ends", "a.tmb", "--check"},
       "tamblo: options go before the script: tamblo --keep-line-ends --check a.tmb"},
      {{"--diff", "my site.tmb", "it's", "-j"},
       "tamblo: options go before the script: tamblo --diff -j 'my site.tmb' 'it'\\''s'"},
  };
  for (const WrongCase& c : cases) {
    Options options;
    std::string err;
    EXPECT_FALSE(parse(c.args, nullptr, options, &err)) << c.args[0];
    EXPECT_EQ(err, c.err);
  }
}

TEST(Options, JobsByOptionOrEnvironment) {
  struct JobsCase {
    std::vector<std::string> args;
    const char* jobs;  // TAMBLO_JOBS, null when unset
    // In an accepted row 0 means that no number was set. In a refused row it isn't compared.
    std::size_t expected;
    std::string err;  // empty: accepted
  };
  // The number may follow "-j" or "--jobs" as its own argument, be joined to "-j", or come after
  // "--jobs=". A number too large is lowered, not refused: 999999 gives 1024. Zero and text that
  // is no number are errors, and the message for the environment names the variable.
  const JobsCase cases[] = {
      {{"a.tmb"}, nullptr, 0, ""},  // one worker per core
      {{"-j", "4", "a.tmb"}, nullptr, 4, ""},
      {{"-j4", "a.tmb"}, nullptr, 4, ""},
      {{"--jobs", "16", "a.tmb"}, nullptr, 16, ""},
      {{"--jobs=1", "a.tmb"}, nullptr, 1, ""},
      {{"--", "a.tmb"}, "3", 3, ""},
      {{"-j", "2", "a.tmb"}, "3", 2, ""},  // the option over the environment
      {{"-j", "999999", "a.tmb"}, nullptr, 1024, ""},
      {{"-j", "0", "a.tmb"},
       nullptr,
       0,
       "tamblo: the number of workers must be 1 or more, not '0'"},
      {{"--jobs=x", "a.tmb"},
       nullptr,
       0,
       "tamblo: the number of workers must be 1 or more, not 'x'"},
      {{"-j"}, nullptr, 0, "tamblo: -j needs a number of workers (see tamblo --help)"},
      {{"--", "a.tmb"},
       "many",
       0,
       "tamblo: TAMBLO_JOBS must be a number of workers, 1 or more, not 'many'"},
  };
  for (const JobsCase& c : cases) {
    Options options;
    std::string err;
    // The environment goes first so that parse can overwrite it: "3" there and "-j 2" give 2. If
    // jobsSetting fails, && keeps parse from running, and `err` still holds the message about the
    // variable.
    const bool accepted =
        jobsSetting(c.jobs, options, &err) && parse(c.args, nullptr, options, &err);
    EXPECT_EQ(accepted, c.err.empty()) << c.args[0] << ": " << err;
    EXPECT_EQ(err, c.err) << c.args[0];
    if (accepted)
      EXPECT_EQ(options.jobs, c.expected) << c.args[0];
  }
}

TEST(Options, HelpAndVersionNeedNoScript) {
  for (const char* arg : {"-h", "--help", "--version"}) {
    Options options;
    std::string err;
    EXPECT_TRUE(parse({arg}, nullptr, options, &err)) << arg;
    // Exactly one of the two flags may be set: -h and --help give help, --version gives version
    // alone.
    EXPECT_EQ(options.help, std::string(arg) != "--version") << arg;
    EXPECT_EQ(options.version, std::string(arg) == "--version") << arg;
  }
}

TEST(Options, ColourPauseAndConsole) {
  struct ConsoleCase {
    std::vector<std::string> args;
    ColourChoice colour;
    bool pause, quiet, verbose;
  };
  // The last --color wins, so never followed by auto ends as automatic, and a bare --color means
  // always. Quiet and verbose don't cancel each other: given together, both stay set. Pause is on
  // unless --no-pause is given.
  const ConsoleCase cases[] = {
      {{"a.tmb"}, ColourChoice::automatic, true, false, false},
      {{"--color", "a.tmb"}, ColourChoice::always, true, false, false},
      {{"--color=never", "--color=auto", "a.tmb"}, ColourChoice::automatic, true, false, false},
      {{"--color=never", "--no-pause", "-q", "a.tmb"}, ColourChoice::never, false, true, false},
      {{"--quiet", "--verbose", "a.tmb"}, ColourChoice::automatic, true, true, true},
      {{"-v", "--color=always", "a.tmb"}, ColourChoice::always, true, false, true},
  };
  for (const ConsoleCase& c : cases) {
    Options options;
    std::string err;
    ASSERT_TRUE(parse(c.args, nullptr, options, &err)) << c.args[0] << ": " << err;
    EXPECT_EQ(options.colour, c.colour) << c.args[0];
    EXPECT_EQ(options.pause, c.pause) << c.args[0];
    EXPECT_EQ(options.quiet, c.quiet) << c.args[0];
    EXPECT_EQ(options.verbose, c.verbose) << c.args[0];
    EXPECT_EQ(options.script, "a.tmb");
  }
  Options options;
  std::string err;
  EXPECT_FALSE(parse({"--color=yes", "a.tmb"}, nullptr, options, &err));
  EXPECT_EQ(err, "tamblo: --color takes auto, always or never, not 'yes'");
}

TEST(Options, PauseLeftOutOnlyByNever) {
  // Just the exact word "never" turns the pause off. "no", "0" and an empty value leave it on, as
  // does the null below for an unset variable.
  for (const char* value : {"never", "", "no", "0"}) {
    Options options;
    pauseSetting(value, options);
    EXPECT_EQ(options.pause, std::string(value) != "never") << value;
  }
  Options options;
  pauseSetting(nullptr, options);
  EXPECT_TRUE(options.pause);
}

TEST(Options, ColourOnATerminalUnlessNoColourSaysOtherwise) {
  struct ColourCase {
    ColourChoice choice;
    const char* noColour;
    bool terminal, expected;
  };
  // An explicit choice decides alone: always gives colour with noColour set and no terminal, and
  // never gives none on a terminal. Only the automatic choice looks at the other two.
  const ColourCase cases[] = {
      {ColourChoice::automatic, nullptr, true, true},
      {ColourChoice::automatic, nullptr, false, false},
      {ColourChoice::automatic, "1", true, false},
      {ColourChoice::automatic, "", true, true},  // set but empty counts as unset
      {ColourChoice::always, "1", false, true},
      {ColourChoice::never, nullptr, true, false},
  };
  for (const ColourCase& c : cases) {
    EXPECT_EQ(colourWanted(c.choice, c.noColour, c.terminal), c.expected)
        << static_cast<int>(c.choice) << ' ' << (c.noColour ? c.noColour : "unset") << ' '
        << c.terminal;
  }
}

TEST(Options, EntriesTakeADirectoryAndPatterns) {
  Options options;
  std::string err;
  // The first argument after --entries is the directory and the rest are patterns, so "-x.htm" is
  // kept as a pattern and not refused as an unknown option.
  ASSERT_TRUE(parse({"--entries", "d:\\site", "*.html", "-x.htm"}, nullptr, options, &err)) << err;
  EXPECT_EQ(options.action, Action::entries);
  EXPECT_EQ(options.entriesDirectory, "d:\\site");
  EXPECT_EQ(options.entryPatterns, (std::vector<std::string>{"*.html", "-x.htm"}));
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--entries"}, "tamblo: --entries needs a directory (see tamblo --help)"},
      {{"--diff", "--entries", "site"},
       "tamblo: --entries does not go with --check or --diff (see tamblo --help)"},
      {{"--check", "--entries", "site"},
       "tamblo: --entries does not go with --check or --diff (see tamblo --help)"},
  };
  for (const auto& [args, expected] : refused) {
    // Each row gets fresh options, but `err` is shared by all of them. The exact comparison
    // therefore also requires parse to replace an earlier message, not add to it.
    Options refusedOptions;
    EXPECT_FALSE(parse(args, nullptr, refusedOptions, &err)) << args[0];
    EXPECT_EQ(err, expected);
  }
}

}  // namespace
}  // namespace tamblo
