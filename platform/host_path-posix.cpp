#include "host_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "ascii_case.h"
#include "directory.h"
#include "directory_cache.h"
#include "gb18030.h"
#include "messages.h"

namespace tamblo {

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool exists(FileSystem& files, const std::string& path) {
  struct stat st;
  return bool(files.status(path, &st, false));
}

std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty())
    return std::string(name);
  std::string out = dir;
  if (out.back() != '/')
    out += '/';
  out += name;
  return out;
}

// Windows finds names regardless of case; the first match in byte order wins.
bool findIgnoringCase(FileSystem& files, const std::string& dir, std::string_view name,
                      std::string& found) {
  bool any = false;
  // A directory that cannot be read holds no other spelling.
  (void)forEachEntry(files, dir, [&](std::string_view candidate) {
    if (sameIgnoringAsciiCase(candidate, name) && (!any || candidate < found)) {
      found = std::string(candidate);
      any = true;
    }
  });
  return any;
}

// The entry of `dir` equal to `name` ignoring case, through `known` when given; empty when
// there is none.
std::string entryIgnoringCase(FileSystem& files, const std::string& dir, std::string_view name,
                              DirectoryNames* known) {
  if (known)
    return std::string(known->find(dir, name));
  std::string found;
  findIgnoringCase(files, dir, name, found);
  return found;
}

// A name that no entry of `dir` has, in the UTF-8 spelling it may be stored under.
struct Respelt {
  std::string name;  // the entry, or the spelling a new file takes
  bool found = false;
};

// None when `name` has no UTF-8 spelling (it is ASCII, or not GB18030), or is a name of a
// path that is UTF-8 (not `foreign`).
std::optional<Respelt> respelt(FileSystem& files, const std::string& dir, std::string_view name,
                               DirectoryNames* known, bool foreign) {
  std::optional<std::string> spelling = foreign ? utf8Spelling(name) : std::nullopt;
  if (!spelling)
    return std::nullopt;
  std::string found = entryIgnoringCase(files, dir, *spelling, known);
  if (found.empty())
    return Respelt{std::move(*spelling), false};
  // Another letter case is taken only when the spelling itself is not there.
  if (found != *spelling && exists(files, join(dir, *spelling)))
    found = std::move(*spelling);
  return Respelt{std::move(found), true};
}

// The name a file that does not exist yet is created under.
std::string newName(std::string_view name, bool foreign) {
  std::optional<std::string> spelling = foreign ? utf8Spelling(name) : std::nullopt;
  return spelling ? std::move(*spelling) : std::string(name);
}

void tellConverted(ConvertedNames* converted, std::string_view path) {
  if (converted)
    converted->found(path);
}

}  // namespace

void ConvertedNames::found(std::string_view scriptPath) {
  if (first_.empty())
    first_ = gb18030ToUtf8(scriptPath).value_or(std::string(scriptPath));
}

std::string drivesRoot() {
  if (const char* drives = std::getenv("TAMBLO_DRIVES"); drives && *drives)
    return drives;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data)
    return std::string(data) + "/tamblo/drives";
  const char* home = std::getenv("HOME");
  if (home && *home)
    return std::string(home) + "/.local/share/tamblo/drives";
  return "./tamblo/drives";
}

namespace {

// A script path cut into the host directory it starts from and its names; neither for a
// network path.
struct SplitPath {
  std::string root;
  std::vector<std::string_view> names;
};

bool hasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}

std::string driveDirectory(char letter) {
  return drivesRoot() + '/' + static_cast<char>(letter | 0x20);
}

// The letter of the drive a script path is on; 0 for a host path.
char driveOf(std::string_view path) {
  if (hasDrive(path))
    return path[0];
  // A rooted path without a drive is on the current one, as on Windows.
  return !path.empty() && path[0] == '\\' && !isNetworkPath(path) ? 'c' : 0;
}

SplitPath split(FileSystem& files, std::string_view path) {
  SplitPath out;
  if (isNetworkPath(path))
    return out;
  const char drive = driveOf(path);
  const bool onDrive = drive != 0;
  if (onDrive) {
    out.root = driveDirectory(drive);
    // The interpreter's scratch directories live on drive c, so it must exist.
    if (out.root.back() == 'c' && !exists(files, out.root))
      (void)makeDirectories(files, out.root);
    if (hasDrive(path))
      path.remove_prefix(2);
  } else if (!path.empty() && isSeparator(path[0])) {
    out.root.assign(1, '/');
  }
  while (!path.empty()) {
    std::size_t end = 0;
    while (end < path.size() && !isSeparator(path[end]))
      ++end;
    std::string_view name = path.substr(0, end);
    if (onDrive && (name == "." || name == "..")) {
      // As on Windows, `..` stops at the drive's root: no script path leaves its drive.
      if (name == ".." && !out.names.empty())
        out.names.pop_back();
    } else if (end > 0) {
      out.names.push_back(name);
    }
    path.remove_prefix(end < path.size() ? end + 1 : end);
  }
  return out;
}

// The path as written, and where each of its leading parts ends.
struct WrittenPath {
  std::string whole;
  std::vector<std::size_t> ends;

  std::string leading(std::size_t names) const { return whole.substr(0, ends[names]); }
};

WrittenPath writtenPath(const std::string& root, const std::vector<std::string_view>& names) {
  WrittenPath out{root, {root.size()}};
  for (std::string_view name : names) {
    out.whole = join(out.whole, name);
    out.ends.push_back(out.whole.size());
  }
  return out;
}

// What a path is looked up through.
struct Lookup {
  FileSystem& files;
  DirectoryNames* known;
  bool foreign;  // a name may be stored under its UTF-8 spelling
};

// A name in a directory already read needs no question to the system, unless other
// names equal it ignoring case (only the first of them is kept).
std::string inReadDirectory(const Lookup& lookup, const std::string& whole,
                            const std::string& parent, std::string_view name, bool& respelled) {
  const std::string_view found = lookup.known->find(parent, name);
  if (found == name || (!found.empty() && exists(lookup.files, whole)))
    return whole;
  if (!found.empty())
    return join(parent, found);
  const std::optional<Respelt> other =
      respelt(lookup.files, parent, name, lookup.known, lookup.foreign);
  if (!other)
    return whole;
  respelled = other->found;
  return join(parent, other->name);
}

// Most paths exist as written, or all but their last name: the number of leading names
// that exist exactly.
std::size_t longestExisting(const Lookup& lookup, const WrittenPath& written) {
  std::size_t resolved = written.ends.size() - 1;
  while (resolved > 0 && !(lookup.known && lookup.known->knows(written.leading(resolved))) &&
         !exists(lookup.files, written.leading(resolved))) {
    --resolved;
  }
  return resolved;
}

// The names from `resolved` on, looked for ignoring case one at a time.
std::string resolveFrom(const Lookup& lookup, const std::vector<std::string_view>& names,
                        const WrittenPath& written, std::size_t resolved, bool& respelled) {
  std::string out = written.leading(resolved);
  for (std::size_t i = resolved; i < names.size(); ++i) {
    std::string exact = join(out, names[i]);
    if (i > resolved && exists(lookup.files, exact)) {
      out = std::move(exact);
      continue;
    }
    std::string found = entryIgnoringCase(lookup.files, out, names[i], lookup.known);
    if (found.empty()) {
      if (std::optional<Respelt> other =
              respelt(lookup.files, out, names[i], lookup.known, lookup.foreign);
          other && other->found) {
        found = std::move(other->name);
        respelled = true;
      }
    }
    if (found.empty()) {
      // Once a name is missing, the names under it cannot exist either.
      for (; i < names.size(); ++i)
        out = join(out, newName(names[i], lookup.foreign));
      break;
    }
    out = join(out, found);
  }
  return out;
}

}  // namespace

std::string hostPathAsWritten(FileSystem& files, std::string_view path) {
  SplitPath parts = split(files, path);
  std::string out = std::move(parts.root);
  for (std::string_view name : parts.names)
    out = join(out, name);
  return out;
}

std::string hostPath(FileSystem& files, std::string_view path, DirectoryNames* known,
                     ConvertedNames* converted) {
  const auto [root, names] = split(files, path);
  const WrittenPath written = writtenPath(root, names);
  if (names.empty())
    return written.whole;
  // A path of a GB18030 script; UTF-8 ones are never respelt.
  const Lookup lookup{files, known, !isUtf8(path)};
  bool respelled = false;
  std::string out;
  const std::string parent = known ? written.leading(names.size() - 1) : std::string();
  if (known && known->knows(parent)) {
    out = inReadDirectory(lookup, written.whole, parent, names.back(), respelled);
  } else {
    out = resolveFrom(lookup, names, written, longestExisting(lookup, written), respelled);
  }
  if (respelled)
    tellConverted(converted, path);
  return out;
}

bool onMissingDrive(std::string_view path) {
  if (!hasDrive(path) || (path[0] | 0x20) == 'c')
    return false;
  // Drives are mapped on the host itself, whatever a run writes.
  HostFiles host;
  return !exists(host, driveDirectory(path[0]));
}

std::string missingDriveHint(std::string_view path) {
  std::string letter(1, static_cast<char>(path[0] & ~0x20));
  return "tamblo: " + tr("drive {1}: is not mapped; map it with: ln -s DIRECTORY {2}",
                         {letter, driveDirectory(path[0])});
}

std::string findEntry(FileSystem& files, const std::string& hostDirectory, std::string_view name) {
  std::string exact = join(hostDirectory, name);
  if (exists(files, exact))
    return exact;
  std::string found;
  if (findIgnoringCase(files, hostDirectory, name, found))
    return join(hostDirectory, found);
  return exact;
}

}  // namespace tamblo
