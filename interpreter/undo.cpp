#include "undo.h"

#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "ascii_case.h"
#include "driver.h"
#include "dry_run.h"
#include "file_diff.h"
#include "file_system.h"
#include "host_path.h"
#include "journal.h"
#include "leftovers.h"
#include "messages.h"
#include "shown.h"

namespace tamblo {

namespace {

using Kind = JournalRecord::Kind;

// Whether the file found is the old one again: put back by an undo before, or never
// replaced (a run killed between noting and renaming).
bool isOldAgain(const JournalRecord& record, const FileIdentity& found) {
  const FileIdentity& old = record.old;
  const bool sameFile = found.device == old.device && found.inode == old.inode;
  return found.size == old.size && found.modified == old.modified && found.mode == old.mode &&
         (record.copied || sameFile);
}

// What is to be done with one record's file.
enum class Step : std::uint8_t { nothing, undo, changed };

// `found`: the file at the record's path, if any.
// `exists`: whether there is a file at the record's path, then `found` its identity.
Step stepFor(const JournalRecord& record, bool force, bool exists, const FileIdentity& found) {
  if (record.kind == Kind::replaced && exists && isOldAgain(record, found))
    return Step::nothing;
  if (record.kind == Kind::created && !exists)
    return Step::nothing;
  if (exists && found == record.now)
    return Step::undo;
  return force ? Step::undo : Step::changed;
}

// Takes back the records one by one, or with `show`, only says what that would change.
class TakingBack {
 public:
  TakingBack(const JournalRun& run, bool force, bool tellEach, DiffOutput* show)
      : run_(run), force_(force), tellEach_(tellEach), show_(show) {}

  TakenBack all() {
    if (!show_)
      hiddenCopies();
    for (std::size_t at = run_.records.size(); at > 0; --at) {
      const JournalRecord* record = &run_.records[at - 1];
      if (show_ && show_->halted)
        break;
      switch (record->kind) {
        case Kind::replaced:
        case Kind::created:
          file(*record, at);
          break;
        case Kind::directory:
          directory(*record);
          break;
        case Kind::command:
          command(*record);
          break;
      }
    }
    if (show_)
      showFiles();
    for (const auto& [path, restored] : restored_)
      ++(restored ? done_.restored : done_.removed);
    return done_;
  }

 private:
  void say(const std::string& line) {
    if (show_) {
      show_->text += line;
      show_->text += '\n';
    } else {
      std::cout << line << '\n';
    }
  }

  void file(const JournalRecord& record, std::size_t position) {
    FileIdentity found;
    // What an earlier step of a dry undo would have left there.
    const auto was = simulated_.find(record.path);
    const bool exists =
        was != simulated_.end() ? was->second.has_value() : identityOf(record.path, &found);
    if (was != simulated_.end() && exists)
      found = *was->second;
    const Step step = stepFor(record, force_, exists, found);
    if (step == Step::changed) {
      say(names_(record.path) + " changed since the run: left as it is");
      ++done_.left;
      return;
    }
    if (step == Step::nothing)
      return;
    const bool restore = record.kind == Kind::replaced;
    const std::string name = names_(record.path);
    if (show_) {
      simulate(record, restore);
      return;
    }
    const std::string aside = asideFile(position, found);
    told(record.path, name, restore,
         restore
             ? putBack(keptFile(run_.directory, record.number), record.path, record.copied, aside)
             : removeCreated(record.path, aside));
  }

  // Where the file a run left is put aside as it is taken back, named by its record's
  // place in the index: only a regular file, never what --force finds in its place.
  std::string asideFile(std::size_t position, const FileIdentity& found) {
    if ((found.mode & S_IFMT) != S_IFREG)
      return {};
    // The records go from the last to the first, so a group's directory is met once.
    if (const std::size_t group = position / 64; group != asideGroup_) {
      asideGroup_ = group;
      asideDirectory_ = asideDirectory(run_.directory, position);
    }
    if (asideDirectory_.empty())
      return {};
    return inDirectory(asideDirectory_, "undone-" + std::to_string(position));
  }

  // A file put back (`restore`) or removed, counted; said when it failed, or `tellEach_`.
  void told(const std::string& path, const std::string& name, bool restore, Outcome outcome) {
    if (!outcome) {
      std::cout.flush();
      const char* cause = std::strerror(outcome.error);
      std::cerr << "tamblo: "
                << (restore ? tr("restore {1} failed: {2}", {name, cause})
                            : tr("remove {1} failed: {2}", {name, cause}))
                << '\n';
      ++done_.failed;
      return;
    }
    counted(path, restore);
    if (tellEach_)
      say((restore ? "restored " : "removed ") + name);
  }

  // A file put back or removed, counted once whatever number of steps it took: by what
  // its last step left.
  void counted(const std::string& path, bool restore) { restored_[path] = restore; }

  // A run killed between naming a complete copy and renaming it over its target left that
  // copy beside it, which its journal cannot name: those the run's process left are
  // removed from every directory it wrote a file in, before the directories it made.
  void hiddenCopies() {
    std::set<std::string> directories;
    for (const JournalRecord& record : run_.records) {
      if (record.kind == Kind::replaced || record.kind == Kind::created)
        directories.emplace(splitHostPath(record.path).directory);
    }
    HostFiles host;
    for (const std::string& directory : directories) {
      for (const std::string& name : hiddenCopiesOfRun(host, directory, run_.pid)) {
        const std::string path = inDirectory(directory, name);
        told(path, names_(path), false, removeCreated(path));
      }
    }
  }

  // A step of a dry undo, counted as it would be done; the file's last step (the run's
  // first record of it) is what its diff shows.
  void simulate(const JournalRecord& record, bool restore) {
    simulated_[record.path] = restore ? std::optional<FileIdentity>(record.old) : std::nullopt;
    if (!lastStep_.count(record.path))
      shownOrder_.push_back(record.path);
    lastStep_[record.path] = &record;
    counted(record.path, restore);
  }

  // Each file a dry undo would change, once: from what it is to what it would be.
  void showFiles() {
    for (const std::string& path : shownOrder_) {
      if (show_->halted)
        return;
      const JournalRecord& record = *lastStep_[path];
      showFile(record, names_(path), record.kind == Kind::replaced);
    }
  }

  void showFile(const JournalRecord& record, const std::string& name, bool restore) {
    std::string err;
    const bool shown = restore ? diffFiles(record.path, keptFile(run_.directory, record.number),
                                           name, *show_, &err)
                               : diffRemovedFile(record.path, name, *show_, &err);
    if (!err.empty() && err != kDiffStopped) {
      show_->spill(show_->text);
      std::fflush(stdout);
      std::cerr << "tamblo: " << tr("diff of {1}: {2}", {name, err}) << '\n';
      ++done_.failed;
      return;
    }
    // A file alike byte for byte is restored all the same, with nothing to show.
    (void)shown;
  }

  void directory(const JournalRecord& record) {
    FileIdentity found;
    if (!identityOf(record.path, &found))
      return;
    const std::string name = names_(record.path);
    if (show_) {
      ++done_.removed;
      return;
    }
    const Outcome removed = removeEmptyDirectory(record.path);
    if (!removed && (removed.error == ENOTEMPTY || removed.error == EEXIST)) {
      say(name + " is not empty: left as it is");
      ++done_.left;
    } else if (!removed) {
      std::cout.flush();
      std::cerr << "tamblo: " << tr("remove {1} failed: {2}", {name, std::strerror(removed.error)})
                << '\n';
      ++done_.failed;
    } else {
      ++done_.removed;
      if (tellEach_)
        say("removed " + name);
    }
  }

  void command(const JournalRecord& record) {
    // What an undo, shown or done, leaves; a run taking itself back says so in its words.
    const bool undoing = tellEach_ || show_;
    say((undoing ? "not undone: line " : "not taken back: line ") + std::to_string(record.line) +
        " ran " + shown(record.path));
    ++done_.commands;
  }

  const JournalRun& run_;
  bool force_;
  bool tellEach_;
  DiffOutput* show_;
  const ScriptNames names_;
  TakenBack done_;
  // A dry undo: what each path would hold after the steps so far (none: no file), and
  // the last step for each, in the order the paths were met.
  std::unordered_map<std::string, std::optional<FileIdentity>> simulated_;
  std::unordered_map<std::string, const JournalRecord*> lastStep_;
  std::vector<std::string> shownOrder_;
  std::unordered_map<std::string, bool> restored_;  // put back (true) or removed, by path
  // Where the files of one group of 64 records are set aside, and which group that is.
  std::size_t asideGroup_ = SIZE_MAX;
  std::string asideDirectory_;
};

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

bool changedAnything(const JournalRun& run) {
  return !run.records.empty();
}

// When a run started, in local time, as `--runs` lists it.
std::string startTime(std::int64_t started) {
  const auto seconds = static_cast<std::time_t>(started);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  char text[32];
  return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local));
}

// Whether two full script paths name one script: regardless of case where names are
// found so.
bool sameScript(const std::string& a, const std::string& b) {
#ifdef _WIN32
  return windowsPathKey(a) == windowsPathKey(b);
#else
  return a == b;
#endif
}

// The run to take back: the one named by its id, else the latest (of `script`) that
// changed anything and was not taken back by itself; false when there is none. The runs
// are read newest first, up to it.
bool latestRun(const std::string& root, const std::string& named, const std::string& script,
               JournalRun& found) {
  std::vector<std::string> ids = runIds(root);
  for (std::string& id : ids) {
    if (!named.empty() && id == named) {
      found = readRun(root, std::move(id));
      return found.readable;
    }
  }
  for (std::string& id : ids) {
    JournalRun run = readRun(root, std::move(id));
    if (!run.readable || (!script.empty() && !sameScript(run.script, script)))
      continue;
    if (run.undone == "taken back" || !changedAnything(run))
      continue;
    found = std::move(run);
    return true;
  }
  return false;
}

int showUndo(const JournalRun& run, const UndoRequest& request) {
  std::cout.flush();
  DiffOutput out;
  out.colour = request.colour;
  out.spill = [&out](std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
      out.halted = true;
    text.clear();
  };
  const TakenBack done = TakingBack(run, request.force, false, &out).all();
  out.text += plural(done.restored, "file", "files") + " would be restored, " +
              std::to_string(done.removed) + " removed, " + std::to_string(done.left) +
              " left as " + (done.left == 1 ? "it is" : "they are") + ".\n";
  out.spill(out.text);
  std::fflush(stdout);
  return done.failed || done.left || out.halted ? kExitFailure : kExitComplete;
}

}  // namespace

std::string fullScriptPath(const std::string& scriptPath) {
  HostFiles host;
  std::string path = hostPath(host, scriptPath);
#ifdef _WIN32
  const DWORD size = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  std::string full(size, '\0');
  const DWORD got = size ? ::GetFullPathNameA(path.c_str(), size, full.data(), nullptr) : 0;
  if (got > 0 && got < size)
    path = full.substr(0, got);
#else
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    path = real;
    std::free(real);
    return path;
  }
  if (const std::string here = workingDirectory(); !isAbsolutePath(path) && !here.empty())
    path = inDirectory(here, path);
#endif
  return path;
}

TakenBack takeBack(const JournalRun& run, bool force, bool tellEach) {
  return TakingBack(run, force, tellEach, nullptr).all();
}

std::string takenBackCounts(const TakenBack& done) {
  std::string text = plural(done.restored, "file", "files") + " restored, " +
                     std::to_string(done.removed) + " removed";
  if (done.left)
    text +=
        ", " + std::to_string(done.left) + " left as " + (done.left == 1 ? "it is" : "they are");
  if (done.failed)
    text += ", " + std::to_string(done.failed) + " failed";
  return text;
}

int undoLatestRun(const UndoRequest& request) {
  const std::string root = journalRoot();
  const std::string script =
      request.script.empty() ? std::string() : fullScriptPath(request.script);
  JournalRun latest;
  if (!latestRun(root, request.script, script, latest)) {
    std::cerr << "tamblo: "
              << (script.empty() ? tr("no run to undo in {1}", {shown(root)})
                                 : tr("no run of {1} to undo in {2}", {shown(script), shown(root)}))
              << '\n';
    return kExitFailure;
  }
  const JournalRun* run = &latest;
  const std::string started = startTime(run->started);
  const std::string which = run->id == request.script ? tr("the run, started {1},", {started})
                            : script.empty()
                                ? tr("the last run, started {1},", {started})
                                : tr("the last run of {1}, started {2},", {shown(script), started});
  if (run->undone == "undone") {
    std::cerr << "tamblo: " << tr("{1} is undone already", {which}) << '\n';
    return kExitFailure;
  }
  RunLock lock;
  if (!lock.take(*run)) {
    std::cerr << "tamblo: " << tr("{1} is still going, or being undone", {which}) << '\n';
    return kExitFailure;
  }
  if (request.diff)
    return showUndo(*run, request);
  const TakenBack done = takeBack(*run, request.force, true);
  const bool whole = !done.left && !done.failed;
  // A run undone in part may be undone again, with --force for what was left.
  if (const Outcome marked = lock.append(undoneLine(whole ? "undone" : "partly undone")); !marked) {
    std::cerr << "tamblo: "
              << tr("mark {1} undone failed: {2}",
                    {shown(run->directory), std::strerror(marked.error)})
              << '\n';
  }
  std::cout << (whole ? "Undone: " : "Undone in part: ") << takenBackCounts(done) << ".\n";
  return whole ? kExitComplete : kExitFailure;
}

int listRuns() {
  const std::string root = journalRoot();
  const std::vector<JournalRun> runs = readRuns(root);
  if (runs.empty()) {
    std::cout << "No runs are kept in " << shown(root) << ".\n";
    return kExitComplete;
  }
  for (const JournalRun& run : runs) {
    if (!run.readable) {
      std::cout << run.id << "  (its journal cannot be read)\n";
      continue;
    }
    std::size_t replaced = 0, created = 0, commands = 0;
    for (const JournalRecord& record : run.records) {
      replaced += record.kind == Kind::replaced;
      created += record.kind == Kind::created;
      commands += record.kind == Kind::command;
    }
    RunLock lock;
    std::string ending = run.ending;
    if (ending.empty())
      ending = lock.take(run) ? "killed" : "still going";
    if (!run.undone.empty())
      ending += ", " + run.undone;
    std::cout << startTime(run.started) << "  " << run.id << "  " << run.script << "  " << replaced
              << " replaced, " << created << " created, " << plural(commands, "command", "commands")
              << " run  " << ending << '\n';
  }
  return kExitComplete;
}

}  // namespace tamblo
