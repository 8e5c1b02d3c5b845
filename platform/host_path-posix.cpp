#include "host_path.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "directory.h"

namespace tamblo {

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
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
bool findIgnoringCase(const std::string& dir, std::string_view name, std::string& found) {
  bool any = false;
  forEachEntry(dir, [&](std::string_view candidate) {
    if (sameNameIgnoringCase(candidate, name) && (!any || candidate < found)) {
      found = std::string(candidate);
      any = true;
    }
  });
  return any;
}

}  // namespace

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

// A script path cut into the host directory it starts from and its names.
struct SplitPath {
  std::string root;
  std::vector<std::string_view> names;
};

SplitPath split(std::string_view path) {
  SplitPath out;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'))) {
    char letter = static_cast<char>(path[0] | 0x20);
    out.root = drivesRoot() + '/' + letter;
    // The interpreter's scratch directories live on drive c, so it must exist.
    if (letter == 'c' && !exists(out.root))
      makeDirectories(out.root);
    path.remove_prefix(2);
  } else if (!path.empty() && isSeparator(path[0])) {
    out.root.assign(1, '/');
  }
  while (!path.empty()) {
    std::size_t end = 0;
    while (end < path.size() && !isSeparator(path[end]))
      ++end;
    if (end > 0)
      out.names.push_back(path.substr(0, end));
    path.remove_prefix(end < path.size() ? end + 1 : end);
  }
  return out;
}

}  // namespace

std::string hostPathAsWritten(std::string_view path) {
  SplitPath parts = split(path);
  std::string out = std::move(parts.root);
  for (std::string_view name : parts.names)
    out = join(out, name);
  return out;
}

std::string hostPath(std::string_view path, DirectoryNames* known) {
  const auto [root, names] = split(path);
  // The path as written, and where each of its leading parts ends.
  std::string whole = root;
  std::vector<std::size_t> ends = {whole.size()};
  for (std::string_view name : names) {
    whole = join(whole, name);
    ends.push_back(whole.size());
  }
  const std::size_t count = names.size();
  if (count == 0)
    return whole;

  // A name in a directory already read needs no question to the system, unless other
  // names equal it ignoring case (only the first of them is kept).
  if (known) {
    const std::string parent = whole.substr(0, ends[count - 1]);
    if (known->knows(parent)) {
      const std::string& found = known->find(parent, names.back());
      if (found.empty() || found == names.back() || exists(whole))
        return whole;
      return join(parent, found);
    }
  }

  // Most paths exist as written, or all but their last name: find the longest leading
  // part that exists exactly, then look for the rest ignoring case, one name at a time.
  std::size_t resolved = count;
  while (resolved > 0 && !(known && known->knows(whole.substr(0, ends[resolved]))) &&
         !exists(whole.substr(0, ends[resolved]))) {
    --resolved;
  }
  std::string out = whole.substr(0, ends[resolved]);
  for (std::size_t i = resolved; i < count; ++i) {
    std::string exact = join(out, names[i]);
    if (i > resolved && exists(exact)) {
      out = std::move(exact);
      continue;
    }
    std::string found;
    const bool matched = known ? !(found = known->find(out, names[i])).empty()
                               : findIgnoringCase(out, names[i], found);
    if (!matched) {
      // Once a name is missing, the names under it cannot exist either.
      for (; i < count; ++i)
        out = join(out, names[i]);
      break;
    }
    out = join(out, found);
  }
  return out;
}

std::string findEntry(const std::string& hostDirectory, std::string_view name) {
  std::string exact = join(hostDirectory, name);
  if (exists(exact))
    return exact;
  std::string found;
  if (findIgnoringCase(hostDirectory, name, found))
    return join(hostDirectory, found);
  return exact;
}

}  // namespace tamblo
