/*
 * Looks a program up as a shell would, trying the PATH entries in order until one holds a file
 * that passes the check.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "program_search.h"

namespace tamblo {

namespace {

// What the shell searches when PATH is not set.
constexpr std::string_view kDefaultPath =
    "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

bool isExecutableFile(const std::string& path) {
  // stat() follows links, so a link to a program counts. The regular-file test is needed because
  // access() grants X_OK on searchable directories too.
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool findsProgram(std::string_view name) {
  if (name.empty())
    return false;
  if (name.find('/') != std::string_view::npos)
    return isExecutableFile(std::string(name));
  const char* path = std::getenv("PATH");
  std::string_view directories = path ? std::string_view(path) : kDefaultPath;
  for (;;) {
    const std::size_t colon = directories.find(':');
    const std::string_view directory = directories.substr(0, colon);
    // An empty entry is the current directory.
    std::string candidate(directory.empty() ? "." : directory);
    candidate += '/';
    candidate += name;
    if (isExecutableFile(candidate))
      return true;
    // Must come before the removal below: npos + 1 wraps to 0, and the last entry would be tried
    // forever.
    if (colon == std::string_view::npos)
      return false;
    directories.remove_prefix(colon + 1);
  }
}

}  // namespace tamblo
