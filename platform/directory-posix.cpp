/*
 * Hands each request to the staged functions, so existence and type are judged by what they
 * report.
 */
#include "directory.h"

#include <sys/stat.h>

#include "staged_files.h"

namespace tamblo {

bool makeDirectory(const std::string& hostPath) {
  return staged::makeDirectory(hostPath);
}

bool makeDirectories(const std::string& hostPath) {
  // Starting at 1 skips a leading slash: /a/b tries /a, then /a/b. Results for the parents are
  // ignored, and the last call decides.
  for (std::size_t slash = hostPath.find('/', 1); slash != std::string::npos;
       slash = hostPath.find('/', slash + 1)) {
    makeDirectory(hostPath.substr(0, slash));
  }
  return makeDirectory(hostPath);
}

bool isDirectory(const std::string& hostPath) {
  struct stat st;
  return staged::statPath(hostPath, &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& hostPath) {
  struct stat st;
  // Devices and pipes count as files here.
  return staged::statPath(hostPath, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool removeFile(const std::string& hostPath) {
  return staged::removeFile(hostPath);
}

bool forEachEntry(const std::string& hostPath, const std::function<void(std::string_view)>& visit) {
  return staged::forEachEntry(hostPath, visit);
}

}  // namespace tamblo
