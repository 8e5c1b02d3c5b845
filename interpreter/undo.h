// Taking a run back from its journal (journal.h): `--undo`, `--undo --diff`, `--runs`, and
// the run with `--all-or-nothing` that takes itself back when it fails or is stopped.
#pragma once

#include <cstddef>
#include <string>

#include "journal_index.h"

namespace tamblo {

// What taking a run back came to.
struct TakenBack {
  std::size_t restored = 0;  // old files put back
  std::size_t removed = 0;   // files and directories the run made, removed
  std::size_t left = 0;      // changed since the run, or not empty: left as they are
  std::size_t failed = 0;    // could not be put back or removed
  std::size_t commands = 0;  // command lines the run ran, which nothing takes back
};

// Takes back what `run` did, latest first: each file it replaced put back, each it made
// removed, each directory it made removed when empty. What changed since the run is left
// as it is and named, unless `force`. A line for each file when `tellEach`; else only for
// what is left or fails, and the command lines.
TakenBack takeBack(const JournalRun& run, bool force, bool tellEach);

// The lines that say what taking back came to: "12 files restored, 3 removed".
std::string takenBackCounts(const TakenBack& done);

struct UndoRequest {
  // As the command line names it, or the id of a run that --runs lists; empty: the
  // latest run of any script.
  std::string script;
  bool force = false;
  bool diff = false;    // show what would change, change nothing
  bool colour = false;  // that diff coloured
};

// tamblo --undo [SCRIPT|RUN]: takes back the latest run (of SCRIPT) that changed
// anything, or the run named; the exit status.
int undoLatestRun(const UndoRequest& request);

// tamblo --runs: the runs kept, newest first; the exit status.
int listRuns();

// The full host path of a script named on the command line, as the journal keeps it.
std::string fullScriptPath(const std::string& scriptPath);

}  // namespace tamblo
