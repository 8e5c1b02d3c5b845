#include "directory.h"

#include <sys/stat.h>

#include <cerrno>

namespace tamblo {

bool makeDirectory(const std::string& hostPath) {
  return ::mkdir(hostPath.c_str(), 0777) == 0 || errno == EEXIST;
}

bool makeDirectories(const std::string& hostPath) {
  for (std::size_t slash = hostPath.find('/', 1); slash != std::string::npos;
       slash = hostPath.find('/', slash + 1)) {
    makeDirectory(hostPath.substr(0, slash));
  }
  return makeDirectory(hostPath);
}

}  // namespace tamblo
