/*
 * Shows what a dry run would do by comparing each staged file with the host file it would replace.
 * rememberSpelling() files the script's own spelling of a path in state.scriptSpellings; later
 * showChanges() walks the staging area, names each file by that spelling or, failing that, through
 * ScriptNames, sorts by name and sends the diffs and a summary to stdout. Spellings are stored and
 * looked up under spellingKey(), so changing the key on one side alone would lose the names.
 */
#include "dry_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "ascii_case.h"
#include "file_diff.h"
#include "host_path.h"
#include "interruption.h"
#include "messages.h"
#include "operations.h"

namespace tamblo {

namespace {

#ifdef _WIN32
// absoluteIn() joins with the first of these, so their order matters.
constexpr std::string_view kSeparators = "\\/";
#else
constexpr std::string_view kSeparators = "/";
#endif

bool isSeparator(char c) {
  return kSeparators.find(c) != std::string_view::npos;
}

bool isAbsolute(const std::string& path) {
#ifdef _WIN32
  if (path.size() >= 2 && path[1] == ':')
    return true;
#endif
  return !path.empty() && isSeparator(path[0]);
}

std::string absoluteIn(const std::string& here, const std::string& path) {
  // An empty path gives `here` unchanged: a separator added at its end would make
  // startsWithDirectory() miss the files below it.
  return isAbsolute(path) ? path : here + (path.empty() ? "" : kSeparators[0] + path);
}

std::string absolute(std::string path) {
  if (isAbsolute(path))
    return path;
  // getcwd() allocates the buffer itself when given null, hence the free(); when it fails, "."
  // stands in for the directory.
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  return absoluteIn(cwd ? cwd.get() : ".", path);
}

bool startsWithDirectory(const std::string& path, const std::string& directory) {
  // The character after the directory must be a separator: `/a/bc` is not under `/a/b`, and a
  // directory is not under itself.
  if (path.size() <= directory.size() || !isSeparator(path[directory.size()]))
    return false;
#ifdef _WIN32
  // Names are found regardless of case here.
  return sameIgnoringAsciiCase(std::string_view(path).substr(0, directory.size()), directory);
#else
  return path.compare(0, directory.size(), directory) == 0;
#endif
}

std::string backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// A script path with `.` and `..` taken as the host layer takes them (never above a
// drive's root), its separators backslashes; the letters as the script wrote them.
std::string tidied(std::string_view path) {
  std::string head;
  if (path.size() >= 2 && path[1] == ':') {
    head = std::string(path.substr(0, 2)) + '\\';
    path.remove_prefix(2);
  } else if (!path.empty() && (path[0] == '\\' || path[0] == '/')) {
    head = "\\";
  }
  std::vector<std::string_view> names;
  while (!path.empty()) {
    const std::size_t cut = std::min(path.find_first_of("\\/"), path.size());
    const std::string_view name = path.substr(0, cut);
    path.remove_prefix(std::min(cut + 1, path.size()));
    // A `..` removes the name before it; with none to remove, it is dropped after a root and kept
    // in a relative path. So `c:\a\..\..\b` becomes `c:\b`, while `..\a` stays as it is.
    if (name == ".." && !names.empty() && names.back() != "..")
      names.pop_back();
    else if (name == ".." ? head.empty() : !name.empty() && name != ".")
      names.push_back(name);
  }
  std::string out = head;
  for (std::string_view name : names) {
    if (out.size() > head.size())
      out += '\\';
    out += name;
  }
  return out;
}

// What the spellings are kept by: the host path, taken regardless of case and separators
// on Windows, which finds names so.
std::string spellingKey(const std::string& hostPath) {
#ifdef _WIN32
  return windowsPathKey(tidied(hostPath));
#else
  return hostPath;
#endif
}

// The script's spelling of a host path, or of the nearest directory above it that the
// script spelt, the rest as found; empty when there is none.
std::string spelt(const std::unordered_map<std::string, std::string>& spellings,
                  const std::string& hostPath) {
  const std::string key = spellingKey(hostPath);
  // Tries the whole key, then each shorter one that ends before a `/`. With `/w/site` spelt
  // `D:\Site`, `/w/site/a/b.htm` is found at the third try; two separators remain from the cut on,
  // so `at` steps back to the one before `a`, giving `D:\Site\a\b.htm`.
  for (std::size_t cut = key.size(); cut != std::string::npos && cut > 0;
       cut = key.rfind('/', cut - 1)) {
    const auto it = spellings.find(key.substr(0, cut));
    if (it == spellings.end())
      continue;
    if (cut == key.size())
      return it->second;
    // The names below it as they were found.
    std::size_t at = hostPath.size();
    // Separators are counted in the key but stepped over in the host path, as the two may differ
    // in length.
    for (auto below = std::count(key.begin() + static_cast<std::ptrdiff_t>(cut), key.end(), '/');
         below > 0; --below) {
      at = hostPath.find_last_of(kSeparators, at - 1);
    }
    std::string name = it->second;
    if (!name.empty() && name.back() != '\\' && name.back() != '/')
      name += '\\';
    return name + backslashed(hostPath.substr(at + 1));
  }
  return {};
}

}  // namespace

#ifdef _WIN32
// Windows paths are the script's own.
ScriptNames::ScriptNames() : here_(absolute("")) {}
#else
ScriptNames::ScriptNames() : drives_(absolute(drivesRoot())), here_(absolute("")) {}
#endif

std::string ScriptNames::operator()(const std::string& path) const {
  std::string hostPath = absoluteIn(here_, path);
  // Tested before the working directory, so a file under both gets its drive name. The rest
  // `d/site/a.html` becomes `D:\site\a.html`, clearing bit 0x20 to make the letter upper case; a
  // first name longer than one character is no drive and falls through.
  if (!drives_.empty() && startsWithDirectory(hostPath, drives_)) {
    const std::string rest = hostPath.substr(drives_.size() + 1);
    if (rest.size() == 1 || rest[1] == '/') {
      const char letter = static_cast<char>(rest[0] & ~0x20);
      return std::string(1, letter) + ":" + (rest.size() > 1 ? backslashed(rest.substr(1)) : "\\");
    }
  }
  if (startsWithDirectory(hostPath, here_))
    return backslashed(hostPath.substr(here_.size() + 1));
  return hostPath;
}

std::string scriptName(const std::string& hostPath) {
  return ScriptNames()(hostPath);
}

void rememberSpelling(State& state, const std::string& scriptPath) {
  // With no host path found nothing is recorded; a path spelt twice keeps the later spelling.
  const std::string host = state.hostPaths.find(scriptPath);
  if (!host.empty())
    state.scriptSpellings.insert_or_assign(spellingKey(absolute(host)), tidied(scriptPath));
}

bool showChanges(Staging& staging, const State& state, bool colour) {
  const std::string scratch = absolute(hostPath(staging, "c:\\temp"));
  struct File {
    std::string name, host, staged;
  };
  std::vector<File> files;
  const ScriptNames names;
  std::string err;
  bool whole = staging.forEachFile(
      [&](const std::string& host, const std::string& staged) {
        if (startsWithDirectory(host, scratch))
          return;
        std::string name = spelt(state.scriptSpellings, host);
        files.push_back({name.empty() ? names(host) : std::move(name), host, staged});
      },
      &err);
  // A summary of what could not all be seen would be a false one.
  if (!whole) {
    std::cerr << "tamblo: " << err << '\n';
    return false;
  }
  std::sort(files.begin(), files.end(),
            [](const File& a, const File& b) { return a.name < b.name; });

  // std::cout may still hold text, which must go out before the diff that fwrite() puts straight
  // into stdout.
  std::cout.flush();
  DiffOutput out;
  out.colour = colour;
  // Output that cannot be written (a full disk, a closed pipe) ends the diff.
  out.spill = [&out](std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
      out.halted = true;
    text.clear();
  };
  std::size_t changed = 0, created = 0;
  for (const File& file : files) {
    if (interrupted() || out.halted)
      return false;
    // Checked before the diff: a missing file is passed as an empty path and counts as created,
    // not changed, when diffFiles() returns true.
    const bool existed = ::access(file.host.c_str(), F_OK) == 0;
    if (diffFiles(existed ? file.host : std::string(), file.staged, file.name, out, &err))
      ++(existed ? changed : created);
    if (err == kDiffStopped)
      return false;
    if (!err.empty()) {
      // The diff text so far goes out ahead of the error; the other files are still shown, but the
      // result will be false.
      out.spill(out.text);
      std::fflush(stdout);
      std::cerr << "tamblo: " << tr("diff of {1}: {2}", {file.name, err}) << '\n';
      whole = false;
    }
  }
  // Added to the same buffer as the diffs, so the summary follows any diff text still waiting
  // there.
  out.text += tr("{1} would change, {2} would be created, {3} not run.",
                 {trCount("{1} file", "{1} files", changed), std::to_string(created),
                  trCount("{1} command", "{1} commands", state.commandsNotRun)}) +
              '\n';
  out.spill(out.text);
  std::fflush(stdout);
  return whole;
}

}  // namespace tamblo
