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

std::string hostPath(std::string_view path, DirectoryNames* known) {
  std::string out;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'))) {
    char letter = static_cast<char>(path[0] | 0x20);
    out = drivesRoot() + '/' + letter;
    // The interpreter's scratch directories live on drive c, so it must exist.
    if (letter == 'c' && !exists(out))
      makeDirectories(out);
    path.remove_prefix(2);
  } else if (!path.empty() && isSeparator(path[0])) {
    out.assign(1, '/');
  }

  std::vector<std::string_view> names;
  while (!path.empty()) {
    std::size_t end = 0;
    while (end < path.size() && !isSeparator(path[end]))
      ++end;
    if (end > 0)
      names.push_back(path.substr(0, end));
    path.remove_prefix(end < path.size() ? end + 1 : end);
  }

  // Most paths exist as written, or all but their last name: find the longest prefix that
  // exists exactly, then look for the rest ignoring case, one name at a time.
  std::vector<std::string> prefixes = {out};
  for (std::string_view name : names)
    prefixes.push_back(join(prefixes.back(), name));
  std::size_t resolved = names.size();
  while (resolved > 0 && !(known && known->knows(prefixes[resolved])) &&
         !exists(prefixes[resolved])) {
    --resolved;
  }
  out = prefixes[resolved];
  for (std::size_t i = resolved; i < names.size(); ++i) {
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
      for (; i < names.size(); ++i)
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
