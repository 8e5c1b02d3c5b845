#include "copy_file.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

#include "cmd_messages.h"
#include "command.h"
#include "directory.h"
#include "gb18030.h"
#include "host_path.h"
#include "interruption.h"
#include "operations.h"
#include "read_line.h"
#include "shown.h"

namespace tamblo {

namespace {

constexpr const char* kListName = "myCopyTemp.txt";
constexpr const char* kOldLists = "c:\\temp\\old";
constexpr const char* kNewLists = kScratchDirectory;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Every line of a list; a list that does not exist is an empty one. False when it exists
// but cannot be read.
bool readList(FileSystem& files, const std::string& path, std::vector<std::string>& names) {
  const std::string file = hostPath(files, path);
  if (!isFile(files, file))
    return true;
  TextReader list;
  if (!list.open(files, file))
    return false;
  for (std::string name; readLine(list, name);)
    names.push_back(name);
  return !list.failed();
}

// A pattern or new name of a GB18030 entry in its UTF-8 spelling, when it has one.
void respell(std::string& text) {
  if (std::optional<std::string> spelling = utf8Spelling(text))
    text = std::move(*spelling);
}

// A malformed entry prints no line of its own (the section's failure says it); the
// reason is for the check.
bool malformed(State& state, std::string reason) {
  state.failure = std::move(reason);
  return false;
}

// Where a listing of the entry's names is kept.
std::string listPath(const char* directory) {
  return std::string(directory) + '\\' + kListName;
}

// The entry's direction and the name on its other side: "A > B" copies A as B, "B < A"
// the same.
bool readDirection(State& state, std::size_t& pos) {
  // An open quote runs to the end of the line, taking the rest of the entry with it.
  const bool unclosed = std::count(state.scriptLine.begin(), state.scriptLine.end(), '"') % 2;
  std::string direction;
  if (!readToken(state.scriptLine, pos, direction)) {
    return malformed(state, unclosed ? "a quote in the copy entry is not closed, so it has no "
                                       "direction: write A > B or B < A"
                                     : "the copy entry has no direction: write A > B or B < A");
  }
  if (direction == ">") {
    if (!readToken(state.scriptLine, pos, state.replaceText))
      return malformed(state, "the copy entry has no new name after its \">\"");
  } else if (direction == "<") {
    state.replaceText = state.findText;
    if (!readToken(state.scriptLine, pos, state.findText))
      return malformed(state, "the copy entry has no pattern after its \"<\"");
  } else {
    return malformed(
        state, "the copy entry's direction " + shown(direction) + " is neither \">\" nor \"<\"");
  }
  if (unclosed)
    state.warnings.push_back("a quote in the copy entry is not closed: it runs to the line's end");
  return true;
}

// The names in the source directory that the pattern matches, into the old list.
bool listSource(State& state) {
  if (!reachable(state, state.sourcePath) || !reachable(state, state.targetPath))
    return false;
  // Nothing else makes the listing's directory, and a fresh machine has none.
  (void)makeDirectories(state.files, hostPath(state.files, kOldLists));
  std::string err;
  return cmd::run(state.files, cmd::Listing{state.sourcePath, state.findText, listPath(kOldLists)},
                  &err, &state.hostPaths.converted()) ||
         failEntry(state, err);
}

void spellAsListed(State& state, const std::vector<std::string>& oldNames) {
  if (!isUtf8(state.scriptLine) && !oldNames.empty() &&
      std::all_of(oldNames.begin(), oldNames.end(), isUtf8)) {
    // An entry of a GB18030 script renames names of UTF-8 in UTF-8, so that the tree
    // keeps one encoding.
    respell(state.findText);
    respell(state.replaceText);
  }
}

// The new list: the old one with the pattern's fixed text replaced, every letter in
// either case.
bool renameListed(State& state) {
  const std::string newList = listPath(kNewLists);
  // One left by an earlier entry must not survive a rewrite that fails, or its names
  // would be paired with this listing.
  stripPattern(state.findText);
  if (const Outcome removed = removeFile(state.files, hostPath(state.files, newList)); !removed) {
    return failEntry(state, "remove " + newList + " failed.",
                     "remove " + newList + " failed: " + std::strerror(removed.error));
  }
  // A pattern that strips to nothing renames nothing, and so copies nothing; any other
  // failure (a full disk) would copy a part of the files and call it done.
  const FileReplacement renaming{listPath(kOldLists), newList, state.findText,
                                 state.replaceText,   true,    fileLineEnds(state)};
  Failure failure;
  if (!replaceFile(renaming, state.hostPaths, &failure)) {
    if (!state.findText.empty() || interrupted())
      return failEntry(state, failure.message, failure.reason);
    std::cout << failure.message << '\n';  // said, and the entry goes on
  }
  return true;
}

// Each listed file copied under its new name.
bool copyListed(State& state, const std::vector<std::string>& oldNames,
                const std::vector<std::string>& newNames) {
  std::vector<cmd::Copy> copies;
  for (std::size_t i = 0; i < oldNames.size() && i < newNames.size(); ++i) {
    cmd::Copy copy{state.sourcePath + '\\' + oldNames[i], state.targetPath + '\\' + newNames[i]};
    // A new name is one name, never a path: wildcards may stand in it, separators not.
    if (!isWindowsName(newNames[i], true)) {
      return failEntry(state, "copy " + shown(copy.source) + " to " + shown(copy.destination) +
                                  " failed: " + cmd::kBadName);
    }
    copies.push_back(std::move(copy));
  }
  std::string err;
  return cmd::run(state.files, copies, &err, writtenFiles(state), &state.hostPaths.converted(),
                  state.workers) ||
         failEntry(state, err);
}

}  // namespace

bool readToken(const std::string& line, std::size_t& pos, std::string& token) {
  token.clear();
  while (pos < line.size() && isBlank(line[pos]))
    ++pos;
  if (pos == line.size())
    return false;
  bool quoted = false;
  while (pos < line.size() && (quoted || !isBlank(line[pos]))) {
    if (line[pos] == '"')
      quoted = !quoted;
    token += line[pos++];
  }
  return true;
}

void stripPattern(std::string& pattern) {
  std::string text;
  for (char c : pattern) {
    if (c != '"')
      text += c;
  }
  if (text.size() < 2)
    return;
  bool dropped = false;
  if (text.back() == '*') {
    text.pop_back();
    dropped = true;
  }
  if (!text.empty() && text.front() == '*') {
    text.erase(0, 1);
    dropped = true;
  }
  if (dropped)
    pattern = text;
}

bool copy_file(State& state) {
  std::size_t pos = 0;
  if (!readToken(state.scriptLine, pos, state.findText))
    return true;
  if (!readDirection(state, pos) || !listSource(state))
    return false;
  const std::string pattern = state.findText;
  const std::string oldList = listPath(kOldLists);
  std::vector<std::string> oldNames;
  if (!readList(state.files, oldList, oldNames))
    return failEntry(state, "read " + oldList + " failed.");
  spellAsListed(state, oldNames);
  if (!renameListed(state))
    return false;

  const std::string newList = listPath(kNewLists);
  std::vector<std::string> newNames;
  if (!readList(state.files, newList, newNames))
    return failEntry(state, "read " + newList + " failed.");
  if (oldNames.empty()) {
    state.warnings.push_back("the pattern " + shown(pattern) + " matches no file in " +
                             shown(state.sourcePath));
  }
  return copyListed(state, oldNames, newNames);
}

}  // namespace tamblo
