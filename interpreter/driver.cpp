#include "driver.h"

#include <array>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <string_view>

#include <unistd.h>

#include "atomic_file.h"
#include "check.h"
#include "colour.h"
#include "command.h"
#include "console.h"
#include "directory.h"
#include "dry_run.h"
#include "entry_list.h"
#include "host_path.h"
#include "interruption.h"
#include "journal.h"
#include "leftovers.h"
#include "messages.h"
#include "operations.h"
#include "options.h"
#include "read_ahead.h"
#include "read_line.h"
#include "run_console.h"
#include "sections.h"
#include "shown.h"
#include "staging.h"
#include "undo.h"
#include "usage.h"
#include "worker_pool.h"

namespace tamblo {

namespace {

void writeBanner() {
  const std::string rule = std::string(76, '_') + ' ';
  const std::array<std::string_view, 11> lines = {
      rule,
      "Tamblo v1.0 - A rational full txt replacement batch tool. ",
      "  Rewrites plain-text files by script: find and replace across whole trees,",
      "  transplants marked blocks of lines, copies files under new names",
      "  and runs command lines, one section after another.",
      "  Written and kept by the Tamblo developers.",
      "",
      "      Usage : Tamblo ScriptFile",
      " ScriptFile : you Script File that used to tell Tamblo what to work with.",
      rule,
      "",
  };
  for (std::string_view line : lines) {
    std::cout << line << '\n';
    std::cout.flush();
  }
}

void sayWaiting() {
  std::cerr << "tamblo: " << tr("waiting for another run using {1}", {kScratchRoot}) << '\n';
}

// The scratch files have fixed names: a real run that is about to use them waits until no
// other run does. Dry runs stage theirs.
bool takeScratchLock(State& state) {
  if (state.kind != RunKind::run || state.scratchLock.held() ||
      state.operationMode == OperationMode::txt_content_replace ||
      state.operationMode == OperationMode::txt_content_replace_no_case)
    return true;
  (void)makeDirectories(state.files, hostPath(state.files, kScratchRoot));  // the lock says
  std::string err;
  if (state.scratchLock.take(hostPath(state.files, kScratchLockFile), sayWaiting, &err))
    return true;
  return failEntry(state, err);
}

// What the entry just carried out wrote, as the script names it: the target file of a
// replacement or transplant, the target directory of a copy; empty for a command line.
std::string pathWritten(const State& state) {
  switch (state.operationMode) {
    case OperationMode::txt_content_replace:
    case OperationMode::txt_content_replace_no_case:
      return state.targetPath + '\\' +
             state.scriptLine.substr(
                 std::min(state.scriptLine.find_first_not_of(" \t"), state.scriptLine.size()));
    case OperationMode::txt_content_replace_txt:
    case OperationMode::copy_file:
      return state.targetPath;
    case OperationMode::system_command:
      break;
  }
  return {};
}

// The directory the entry just carried out wrote into, as the script names it.
std::string directoryWritten(const State& state) {
  std::string path = pathWritten(state);
  if (state.operationMode == OperationMode::copy_file)
    return path;
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Complete hidden copies that a run killed between naming and renaming them left beside
// their targets: a run removes those of runs that are gone from every directory it
// writes into, once; a check tells of them.
void sweepLeftovers(State& state) {
  if (state.kind == RunKind::diff)
    return;
  const std::string directory = directoryWritten(state);
  if (directory.empty() || !state.sweptDirectories.insert(directory).second)
    return;
  const std::string host = state.hostPaths.find(directory);
  for (const std::string& name : hiddenCopiesOfGoneRuns(state.files, host)) {
    if (state.kind == RunKind::check) {
      state.warnings.push_back(
          tr("the hidden copy {1} in {2} was left by a run that was killed: a run removes it",
             {shown(name), shown(directory)}));
    } else {
      std::string path = host;
      path += '/';
      path += name;
      (void)removeFile(state.files, path);  // the next run tries again
    }
  }
}

// A target that a symbolic link leads out of its drive is written through, as a run
// writes it, but named: a check warns of it, a dry run says so on standard error. The
// scratch files are left out, as in the diff.
void tellOutsideLinks(State& state) {
  const std::vector<OutsideLink> links = state.files.takeOutsideLinks();
  if (links.empty())
    return;
  const std::string scratch = hostPath(state.files, kScratchRoot) + '/';
  for (const OutsideLink& link : links) {
    if (link.hostPath.starts_with(scratch))
      continue;
    const std::string text = tr("{1} links to {2}, outside drive {3}:",
                                {shown(scriptName(link.hostPath)), shown(link.resolved),
                                 std::string(1, static_cast<char>(link.drive & ~0x20))});
    if (state.kind == RunKind::check) {
      state.warnings.push_back(text);
    } else {
      std::cout.flush();
      std::cerr << "tamblo: warning: " << text << '\n';
    }
  }
}

// The entry of a [system_command] section; false when it failed. A dry run prints it
// instead.
bool runCommandLine(State& state) {
  std::string err;
  if (state.kind != RunKind::run) {
    // A dry run changes nothing it cannot see.
    std::cout << "not run: " << shown(state.scriptLine) << '\n';
    ++state.commandsNotRun;
    return true;
  }
  if (!ownData(state.files, hostPath(state.files, kTransplantScratch), writtenFiles(state))) {
    // A command may write in place through any name: the scratch file and the target of
    // the last transplant, one file until now, part first.
    return failEntry(state, std::string("write ") + kTransplantScratch + " failed.");
  }
  // Named in the journal before it runs, as what nothing takes back.
  if (state.journal && !state.journal->runningCommand(state.scriptLineNumber, state.scriptLine))
    return failEntry(state, state.journal->failure());
  if (!cmd::runLine(state.scriptLine, &err))
    return failEntry(state, "run " + shown(state.scriptLine) + " failed: " + err);
  return true;
}

}  // namespace

bool runEntry(State& state) {
  const Section& section = sectionOf(state.operationMode);
  const bool replacement = section.operation == txt_content_replace;
  state.failure.clear();
  state.failureLine = 0;
  state.warnings.clear();
  if (state.console)
    state.console->entryStarting(section.name, pathWritten(state), !section.operation);
  bool done = true;
  std::string err;
  if (!takeScratchLock(state)) {
    done = false;
  } else if (!section.operation) {
    done = runCommandLine(state);
  } else if (!section.operation(state)) {
    done = false;
  } else if (state.operationMode == OperationMode::txt_content_replace_txt) {
    // A run asked to stop leaves the target as it was.
    // Nothing of ours writes the scratch file in place, so the target may share its data.
    done = !interrupted() && cmd::run(state.files,
                                      cmd::Copy{.source = kTransplantScratch,
                                                .destination = state.targetPath,
                                                .quoteSource = false,
                                                .shareSource = true},
                                      &err, writtenFiles(state));
    if (!done) {
      state.failureLine = state.scriptLineNumber;
      failEntry(state, err);
    }
  }
  if (!interrupted())
    sweepLeftovers(state);
  if (done && state.kind == RunKind::diff) {
    if (const std::string path = pathWritten(state); !path.empty())
      rememberSpelling(state, path);
  }
  if (state.kind != RunKind::run)
    tellOutsideLinks(state);
  // Only the replacements keep what they learn of directories up to date; anything else
  // may have changed them behind it.
  if (!replacement)
    state.hostPaths.forget();
  if (state.console)
    state.console->entryDone(done, !section.operation);
  return done;
}

namespace {

// A run with --all-or-nothing that did not complete takes itself back, saying so in one
// line, and in one for each command line it ran, which nothing takes back.
void takeItBack(State& state) {
  std::cout.flush();
  const TakenBack done = takeBack(state.journal->readBack(), false, false);
  const bool whole = !done.left && !done.failed;
  std::cout << (whole ? "Nothing kept: " : "Not all taken back: ") << takenBackCounts(done)
            << ".\n";
  if (const Outcome marked = state.journal->markTakenBack(); !marked)
    std::cerr << "tamblo: " << state.journal->failure() << '\n';
  std::cout.flush();
}

// The journal's last line, how the run ended; the status, a failure when it could not be
// written.
int endJournal(State& state, int status, const std::string& ending) {
  Journal* journal = state.journal;
  if (!journal || !journal->active())
    return status;
  if (const Outcome ended = journal->end(ending, &state.durability); !ended) {
    std::cout.flush();
    std::cerr << "tamblo: " << journal->failure() << '\n';
    status = status == kExitComplete ? kExitFailure : status;
  }
  if (state.allOrNothing && status != kExitComplete)
    takeItBack(state);
  return status;
}

int finish(State& state, int status) {
  if (state.console)
    state.console->ending();
  if (state.kind != RunKind::run)
    return status;
  status = endJournal(state, status,
                      status == kExitComplete
                          ? std::string("complete")
                          : "failed at line " + std::to_string(state.scriptLineNumber));
  // What the run wrote is on disk before it says it has ended, also after a failure: a
  // power loss then finds every target that was reported written.
  std::string err;
  if (!state.durability.syncWritten(&err)) {
    std::cout << '\n' << err << '\n';
    std::cout.flush();
    status = kExitFailure;
  }
  // Every run that got this far pauses, so that a console window opened just for it
  // stays until its output has been read; a dry run is read where it was started. A run
  // whose output goes on to a pipe or a log is told so.
  if (state.pause)
    cmd::run(cmd::Pause{});
  return status;
}

// One line on standard error in the form that terminals and editors link to the script's
// line; standard output keeps its own lines.
void tellAt(const std::string& scriptPath, std::size_t line, std::string_view kind,
            std::string_view text) {
  std::cout.flush();
  std::cerr << scriptPath << ':' << line << ": " << kind << ": " << text << '\n';
}

}  // namespace

int stopped(const std::string& scriptPath, std::size_t line, bool inEntry) {
  const int signal = interruption();
  std::cout << "\nStopped by " << signalName(signal) << (inEntry ? " at" : " after") << " line "
            << line << " of " << shown(scriptPath) << ".\n";
  if (line > 0)
    tellAt(scriptPath, line, "error", std::string("stopped by ") + signalName(signal));
  std::cout.flush();
  return 128 + signal;
}

namespace {

// stopped(), and the journal told so.
int stoppedRun(State& state, const std::string& scriptPath, std::size_t line, bool inEntry) {
  if (state.console)
    state.console->ending();
  const int status = stopped(scriptPath, line, inEntry);
  if (state.kind != RunKind::run)
    return status;
  return endJournal(state, status, std::string("stopped by ") + signalName(interruption()));
}

// A script that ended at a line too long to read: said in place of what its end meant.
int endedTooLong(State& state, const std::string& scriptPath) {
  std::cout << scriptLineTooLong(state, scriptPath) << '\n';
  tellAt(scriptPath, state.scriptLineNumber + 1, "error", lineTooLongProblem());
  return finish(state, kExitFailure);
}

// What the entry on script line `line`, of the section on `sectionLine`, met: its
// failure, when it failed, and its warnings, each at the line it is about.
void tellEntry(const State& state, const std::string& scriptPath, std::size_t line,
               std::size_t sectionLine, bool done) {
  const std::size_t at = state.failureLine ? state.failureLine : line;
  if (!done && state.failure == kEmptyFindText)
    tellAt(scriptPath, sectionLine + 1, "error", tr("the find text is empty"));
  else if (!done)
    tellAt(scriptPath, at, "error", state.failure.empty() ? tr("the entry fails") : state.failure);
  for (const std::string& warning : state.warnings)
    tellAt(scriptPath, at, "warning", warning);
}

// Where an entry is in the script: its line, and its section's.
struct EntryAt {
  std::size_t line;
  std::size_t sectionLine;
  bool mayReadOn;  // the entry may have read script lines of its own
};

// What an entry that was carried out met, said; a status when the run ends with it.
std::optional<int> afterEntry(State& state, const std::string& scriptPath, EntryAt at, bool done) {
  if (interrupted())
    return stoppedRun(state, scriptPath, at.line, true);
  if (!done && at.mayReadOn && state.scriptStream.lineTooLong())
    return endedTooLong(state, scriptPath);
  if (!done)
    std::cout << sectionOf(state.operationMode).failure;
  if (!done && state.journal && !state.journal->failure().empty()) {
    std::cout.flush();
    std::cerr << "tamblo: " << state.journal->failure() << '\n';
  }
  tellEntry(state, scriptPath, at.line, at.sectionLine, done);
  if (!done)
    return finish(state, kExitFailure);
  return std::nullopt;
}

// The oldest entry read ahead put in place, as runEntry() carries out a replacement; a
// status when the run ends with it, the entries after it dropped.
std::optional<int> putOldestInPlace(State& state, ReadAhead& ahead, const std::string& scriptPath,
                                    std::size_t sectionLine) {
  PendingEntry& entry = ahead.oldest();
  const EntryAt at{entry.line, sectionLine, false};
  if (interrupted()) {
    ahead.drop();
    return stoppedRun(state, scriptPath, at.line, true);
  }
  // The entry's own line, for what is said of it; the line read last comes back after.
  std::string lineRead = std::move(state.scriptLine);
  const std::size_t numberRead = state.scriptLineNumber;
  state.scriptLine = std::move(entry.scriptLine);
  state.scriptLineNumber = entry.line;
  state.failure.clear();
  state.failureLine = 0;
  state.warnings.clear();
  if (state.console)
    state.console->entryStarting(sectionOf(state.operationMode).name, pathWritten(state), false);
  Failure failure;
  bool done = commitReplacement(*entry.prepared, state.hostPaths, &failure);
  // The room the files prepared after it hold is room a run of one worker would have.
  if (!done && !interrupted() && outOfRoom(failure.error) && ahead.unprepareRest()) {
    failure = {};
    done = replaceFile(entry.prepared->job, state.hostPaths, &failure, true,
                       &entry.prepared->replaced);
  }
  done = done || failEntry(state, failure.message, failure.reason);
  if (state.console)
    state.console->entryDone(done, false);
  if (!interrupted())
    sweepLeftovers(state);
  ahead.putInPlace();
  if (!done || interrupted())
    ahead.drop();
  if (const std::optional<int> ended = afterEntry(state, scriptPath, at, done))
    return ended;
  state.scriptLine = std::move(lineRead);
  state.scriptLineNumber = numberRead;
  return std::nullopt;
}

std::optional<int> putAllInPlace(State& state, ReadAhead& ahead, const std::string& scriptPath,
                                 std::size_t sectionLine) {
  while (!ahead.empty()) {
    if (const std::optional<int> ended = putOldestInPlace(state, ahead, scriptPath, sectionLine))
      return ended;
  }
  return std::nullopt;
}

// The entry in the state's line handed to a worker, once the entries it depends on are
// in place; those whose workers are done are put in place meanwhile.
std::optional<int> readAhead(State& state, ReadAhead& ahead, const std::string& scriptPath,
                             std::size_t sectionLine) {
  PendingEntry entry = ahead.entryOf(state);
  while (!ahead.empty() && ahead.mustWait(entry)) {
    if (const std::optional<int> ended = putOldestInPlace(state, ahead, scriptPath, sectionLine))
      return ended;
  }
  ahead.handOut(std::move(entry), state.hostPaths);
  while (!ahead.empty() && ahead.oldestReady()) {
    if (const std::optional<int> ended = putOldestInPlace(state, ahead, scriptPath, sectionLine))
      return ended;
  }
  return std::nullopt;
}

// The lines of the script run one by one, the files of replacements read ahead by
// workers when there are any; the exit status.
int runScript(State& state, const std::string& scriptPath, ReadAhead& ahead) {
  std::size_t sectionLine = 0;
  while (!interrupted() && readScriptLine(state, state.scriptLine)) {
    const std::size_t line = state.scriptLineNumber;
    if (ahead.takes(state)) {
      if (const std::optional<int> ended = readAhead(state, ahead, scriptPath, sectionLine))
        return *ended;
      continue;
    }
    if (const std::optional<int> ended = putAllInPlace(state, ahead, scriptPath, sectionLine))
      return *ended;
    if (!state.scriptLine.empty() && state.scriptLine[0] == '[') {
      if (!switchOperationMode(state)) {
        if (state.scriptStream.lineTooLong())
          return endedTooLong(state, scriptPath);
        std::cout << "\nSwitch operation mode error, check you script file.\n";
        tellAt(scriptPath, line, "error", sectionLineProblem(state, line));
        return finish(state, kExitFailure);
      }
      sectionLine = line;
      continue;
    }
    const bool done = runEntry(state);
    if (const std::optional<int> ended =
            afterEntry(state, scriptPath, EntryAt{line, sectionLine, true}, done))
      return *ended;
  }
  if (const std::optional<int> ended = putAllInPlace(state, ahead, scriptPath, sectionLine))
    return *ended;
  if (interrupted())
    return stoppedRun(state, scriptPath, state.scriptLineNumber, false);
  if (state.scriptStream.lineTooLong())
    return endedTooLong(state, scriptPath);
  // A script that could not be read to its end did not run completely.
  if (state.scriptStream.failed()) {
    std::cout << "read " << shown(scriptPath) << " failed.\n";
    tellAt(scriptPath, state.scriptLineNumber + 1, "error", tr("the script could not be read on"));
    return finish(state, kExitFailure);
  }
  return finish(state, kExitComplete);
}

}  // namespace

std::string lineTooLongProblem() {
  return tr("the line is longer than {1} MiB: the script is read no further",
            {std::to_string(kLongestScriptLine / (std::size_t{1024} * 1024))});
}

namespace {

// The classic command line: exactly one script, anything else shows the banner. A status
// when the run ends here.
std::optional<int> classicArguments(int argc, char** argv, const char* lineEnds, Options& options) {
  if (const std::string misplaced = argc > 2 ? optionsAfterScript(argc, argv, 1) : "";
      !misplaced.empty()) {
    std::cerr << misplaced << '\n';
    return kExitUsage;
  }
  if (argc != 2) {
    writeBanner();
    cmd::run(cmd::Shell{"cmd.exe"});
    cmd::run(cmd::Shell{"command.exe"});
    return kExitUsage;
  }
  options.script = argv[1];
  options.keepLineEnds = keepLineEndsAsked(lineEnds);
  return std::nullopt;
}

// A command line of options; a status when the run ends here (a usage error, help).
std::optional<int> optionArguments(int argc, char** argv, const char* lineEnds, Options& options) {
  std::string err;
  if (!parseOptions(argc, argv, lineEnds, options, &err)) {
    std::cerr << err << '\n';
    return kExitUsage;
  }
  if (options.help || options.version) {
    std::cout << (options.help ? usageText() : versionText());
    return kExitComplete;
  }
  return std::nullopt;
}

// A line longer than the memory there is: give back what it took, then say so.
int outOfMemory(State& state, const std::string& scriptPath) {
  for (std::string* buffer : {&state.scriptLine, &state.findText, &state.replaceText,
                              &state.sourcePath, &state.targetPath}) {
    std::string().swap(*buffer);
  }
  state.scriptStream.close();
  std::cout << "\nout of memory at line " << state.scriptLineNumber + 1 << " of "
            << shown(scriptPath) << ".\n";
  return finish(state, kExitFailure);
}

// The script, opened, run as its kind asks; a dry run then shows what it would change.
int runOpenedScript(State& state, Staging& staging, const std::string& scriptPath) {
  try {
    if (state.kind == RunKind::check)
      return checkScript(state, scriptPath);
    ReadAhead ahead(state.workers, state.files);
    const int status = runScript(state, scriptPath, ahead);
    if (state.kind != RunKind::diff || interrupted())
      return status;
    const bool whole = showChanges(staging, state, state.colour);
    if (interrupted())
      return stoppedRun(state, scriptPath, state.scriptLineNumber, false);
    return status == kExitComplete && !whole ? kExitFailure : status;
  } catch (const std::bad_alloc&) {
    return outOfMemory(state, scriptPath);
  }
}

// What a run's console shows besides its lines: the summary is a real run's.
ConsoleChoices consoleChoices(const Options& options) {
  return {.quiet = options.quiet, .verbose = options.verbose && options.kind == RunKind::run};
}

// The journal of a real run begun; false, said, when it cannot be kept.
bool beginJournal(State& state, Journal& journal, const Options& options) {
  std::string err;
  if (!journal.begin(journalRoot(), fullScriptPath(options.script), options.keepRuns, &err)) {
    std::cout.flush();
    std::cerr << "tamblo: " << err << '\n';
    return false;
  }
  // Asked of the host itself: the directories a drive needs are the interpreter's own.
  HostFiles host;
  journal.leaveOut(hostPath(host, kScratchRoot));
  journal.setSyncEachRecord(options.fsync);
  state.journal = &journal;
  return true;
}

// The run with its file system: a check and a dry run write into a staging area only; a
// run, on the host itself, with every change noted in its journal unless asked not to.
int runOptions(const Options& options) {
  if (options.action == Action::runs)
    return listRuns();
  if (options.action == Action::entries)
    return printEntries(options.entriesDirectory, options.entryPatterns);
  if (options.action == Action::undo) {
    return undoLatestRun(UndoRequest{.script = options.script,
                                     .force = options.force,
                                     .diff = options.kind == RunKind::diff,
                                     .colour = outputColoured(options.colour)});
  }
  HostFiles host;
  Staging staging;
  Journal journal;
  JournaledFiles journaled(host, journal);
  std::string err;
  if (options.kind != RunKind::run && !staging.begin(&err)) {
    std::cerr << "tamblo: " << err << '\n';
    return kExitFailure;
  }
  const bool journaling = options.kind == RunKind::run && options.journal;
  State state(options.kind != RunKind::run ? static_cast<FileSystem&>(staging)
              : journaling                 ? static_cast<FileSystem&>(journaled)
                                           : host);
  state.kind = options.kind;
  state.allOrNothing = options.allOrNothing;
  state.keepLineEnds = options.keepLineEnds;
  state.colour = outputColoured(options.colour);
  state.pause = options.pause;
  state.durability.setEachFile(options.fsync);
  const std::string& scriptPath = options.script;
  // A script may come from a pipe or a device (a FIFO waits for its writer here).
  if (!state.scriptStream.open(state.files, hostPath(state.files, scriptPath), FileKind::any)) {
    if (interrupted())
      return stoppedRun(state, scriptPath, 0, false);
    std::cout << "open " << shown(scriptPath) << " failed.\n";
    std::cout.flush();
    return finish(state, kExitFailure);
  }
  if (journaling && !beginJournal(state, journal, options))
    return finish(state, kExitFailure);
  const std::size_t jobs = options.jobs != 0 ? options.jobs : usableCores();
  // A large file takes every worker; with one, the two threads it always had where there
  // is a second core.
  state.fileThreads = jobs >= 2 ? jobs : std::min<std::size_t>(usableCores(), 2);
  // A staging area is one thread's.
  state.workers = options.kind == RunKind::run ? jobs : 1;
  RunConsole console(consoleChoices(options), state.durability);
  if (options.kind != RunKind::check && console.active())
    state.console = &console;
  return runOpenedScript(state, staging, scriptPath);
}

int runArguments(int argc, char** argv) {
  Options options;
  const char* lineEnds = std::getenv("TAMBLO_LINE_ENDS");
  options.fsync = fsyncAsked(std::getenv("TAMBLO_FSYNC"));
  pauseSetting(std::getenv("TAMBLO_PAUSE"), options);
  std::string err;
  if (!journalSettings(std::getenv("TAMBLO_JOURNAL"), std::getenv("TAMBLO_ALL_OR_NOTHING"),
                       std::getenv("TAMBLO_KEEP_RUNS"), options, &err) ||
      !jobsSetting(std::getenv("TAMBLO_JOBS"), options, &err)) {
    std::cerr << err << '\n';
    return kExitUsage;
  }
  const std::optional<int> ended = startsWithOption(argc, argv)
                                       ? optionArguments(argc, argv, lineEnds, options)
                                       : classicArguments(argc, argv, lineEnds, options);
  if (!ended && !optionsAgree(options, &err)) {
    std::cerr << err << '\n';
    return kExitUsage;
  }
  return ended ? *ended : runOptions(options);
}

}  // namespace

int runTamblo(int argc, char** argv) {
  const int status = runArguments(argc, argv);
  // Output that never arrived (a full disk, a closed pipe) is a failure of the run.
  std::string err;
  if (!outputWritten(&err)) {
    std::cerr << "tamblo: write to standard output failed: " << err << '\n';
    return status == kExitComplete ? kExitFailure : status;
  }
  return status;
}

}  // namespace tamblo
