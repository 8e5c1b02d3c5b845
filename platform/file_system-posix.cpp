#include "file_system.h"

#include <dirent.h>
#include <unistd.h>

#include <memory>

namespace tamblo {

namespace {

// Whether a listed entry is a directory or a link to one; the entry's type is looked up
// only where the listing does not tell.
bool isDirectoryEntry(const std::string& directory, std::string_view name, unsigned char type) {
  if (type != DT_LNK && type != DT_UNKNOWN)
    return type == DT_DIR;
  std::string path = directory.empty() ? std::string(".") : directory;
  path += '/';
  path += name;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

Outcome HostFiles::status(const std::string& path, struct stat* st, bool followLinks) {
  const char* name = path.empty() ? "." : path.c_str();
  return outcomeOf(followLinks ? ::stat(name, st) : ::lstat(name, st));
}

Outcome HostFiles::makeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST)
    return {};
  return outcomeOf(-1);
}

Outcome HostFiles::forEachEntry(const std::string& path,
                                const std::function<void(std::string_view)>& visit,
                                bool leaveOutDirectories) {
  struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  std::unique_ptr<DIR, DirCloser> d(::opendir(path.empty() ? "." : path.c_str()));
  if (!d)
    return outcomeOf(-1);
  while (const dirent* entry = ::readdir(d.get())) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..")
      continue;
    if (!leaveOutDirectories || !isDirectoryEntry(path, name, entry->d_type))
      visit(name);
  }
  return {};
}

Outcome HostFiles::removeFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT)
    return {};
  return outcomeOf(-1);
}

}  // namespace tamblo
