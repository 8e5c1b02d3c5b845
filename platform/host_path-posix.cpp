#include "host_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "directory.h"

namespace tamblo {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string out = dir;
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

// Windows finds names regardless of case; the first match in byte order wins.
bool findIgnoringCase(const std::string& dir, std::string_view name, std::string& found) {
  struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  std::unique_ptr<DIR, DirCloser> d(::opendir(dir.empty() ? "." : dir.c_str()));
  if (!d) return false;
  bool any = false;
  while (const dirent* entry = ::readdir(d.get())) {
    std::string_view candidate(entry->d_name);
    if (!sameNameIgnoringCase(candidate, name)) continue;
    if (!any || candidate < found) found = std::string(candidate);
    any = true;
  }
  return any;
}

}  // namespace

std::string drivesRoot() {
  if (const char* drives = std::getenv("TAMBLO_DRIVES"); drives && *drives) return drives;
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    base = ".";
  }
  return base + "/tamblo/drives";
}

std::string hostPath(std::string_view path) {
  std::string out;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'))) {
    char letter = static_cast<char>(path[0] | 0x20);
    out = drivesRoot() + '/' + letter;
    // The interpreter's scratch directories live on drive c, so it must exist.
    if (letter == 'c') makeDirectories(out);
    path.remove_prefix(2);
  } else if (!path.empty() && isSeparator(path[0])) {
    out = "/";
  }

  bool resolving = true;  // once a component is missing, the rest cannot exist either
  while (!path.empty()) {
    while (!path.empty() && isSeparator(path[0])) path.remove_prefix(1);
    std::size_t end = 0;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    if (end == 0) break;
    std::string_view name = path.substr(0, end);
    path.remove_prefix(end);

    std::string exact = join(out, name);
    if (resolving && !exists(exact)) {
      std::string found;
      if (findIgnoringCase(out, name, found)) {
        out = join(out, found);
        continue;
      }
      resolving = false;
    }
    out = std::move(exact);
  }
  return out;
}

std::string findEntry(const std::string& hostDirectory, std::string_view name) {
  std::string exact = join(hostDirectory, name);
  if (exists(exact)) return exact;
  std::string found;
  if (findIgnoringCase(hostDirectory, name, found)) return join(hostDirectory, found);
  return exact;
}

}  // namespace tamblo
