/*
 * Looks script paths up through names remembered from directories already read, and adds each
 * directory made here to them, so that later lookups see it.
 */
#include "host_paths.h"

#include "directory.h"
#include "host_path.h"

namespace tamblo {

std::string HostPaths::find(std::string_view scriptPath) {
  return hostPath(files_, scriptPath, &names_, &converted_);
}

bool HostPaths::knownMissing(std::string_view hostPath) {
  const auto [directory, name] = splitHostPath(hostPath);
  return names_.lacks(std::string(directory), name);
}

void HostPaths::makeDirectoriesAbove(const std::string& scriptPath) {
  for (std::size_t at = scriptPath.find_first_of("\\/"); at != std::string::npos;
       at = scriptPath.find_first_of("\\/", at + 1)) {
    // A leading separator has no directory before it: "/a/b/c" asks for "/a", then "/a/b".
    if (at == 0)
      continue;
    const std::string directory = find(std::string_view(scriptPath).substr(0, at));
    if (!names_.knows(directory) && makeDirectory(files_, directory))
      names_.added(directory);
  }
}

}  // namespace tamblo
