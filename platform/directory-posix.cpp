#include "directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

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

bool isDirectory(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.empty() ? "." : hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool forEachEntry(const std::string& hostPath, const std::function<void(std::string_view)>& visit) {
  struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  std::unique_ptr<DIR, DirCloser> d(::opendir(hostPath.empty() ? "." : hostPath.c_str()));
  if (!d)
    return false;
  while (const dirent* entry = ::readdir(d.get())) {
    std::string_view name(entry->d_name);
    if (name != "." && name != "..")
      visit(name);
  }
  return true;
}

}  // namespace tamblo
