#include "directory.h"

namespace tamblo {

bool isDirectory(FileSystem& files, const std::string& hostPath) {
  struct stat st;
  return files.status(hostPath, &st, true) && S_ISDIR(st.st_mode);
}

bool isFile(FileSystem& files, const std::string& hostPath) {
  struct stat st;
  return files.status(hostPath, &st, true) && !S_ISDIR(st.st_mode);
}

}  // namespace tamblo
