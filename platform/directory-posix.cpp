#include "directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif

#include <cerrno>
#include <cstring>

namespace tamblo {

Outcome makeDirectories(FileSystem& files, const std::string& hostPath) {
  for (std::size_t slash = hostPath.find('/', 1); slash != std::string::npos;
       slash = hostPath.find('/', slash + 1)) {
    (void)files.makeDirectory(hostPath.substr(0, slash));
  }
  return files.makeDirectory(hostPath);
}

namespace {

#ifdef __linux__
// The raw entries of an open directory; opendir() may allocate, which a signal handler
// must not.
struct RawEntry {
  unsigned long long inode;
  long long offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};
#endif

// Removes every entry of the open directory `fd` that is not a directory, and the empty
// directories; the name of the first directory that is not empty goes into `child`
// (false when there is none).
bool emptyAllBut(int fd, char* child, std::size_t room) {
#ifdef __linux__
  alignas(8) char buffer[4096];
  for (long n; (n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0;) {
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const RawEntry*>(buffer + at);
      at += entry->length;
      const char* name = entry->name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        continue;
      if (::unlinkat(fd, name, 0) == 0 || ::unlinkat(fd, name, AT_REMOVEDIR) == 0)
        continue;
      if (errno == ENOTEMPTY || errno == EEXIST) {
        const std::size_t length = std::strlen(name);
        if (length + 1 > room)
          return false;
        std::memcpy(child, name, length + 1);
        return true;
      }
    }
  }
#else
  (void)fd;
  (void)child;
  (void)room;
#endif
  return false;
}

}  // namespace

bool removeTree(const char* path) {
  // The way down is kept as text, so that a directory is reopened on the way back up
  // rather than held open: deep trees need no more descriptors than a shallow one.
  char at[4096];
  std::size_t top = std::strlen(path);
  if (top + 1 > sizeof at)
    return false;
  std::memcpy(at, path, top + 1);
  for (std::size_t rounds = 0; rounds < 1000000; ++rounds) {
    const int fd = ::open(at, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
      return false;
    std::size_t length = std::strlen(at);
    const bool deeper = emptyAllBut(fd, at + length + 1, sizeof at - length - 1);
    ::close(fd);
    if (deeper) {
      at[length] = '/';
      continue;
    }
    if (::rmdir(at) != 0)
      return false;
    if (length == top)
      return true;
    while (length > top && at[length] != '/')
      --length;
    at[length] = '\0';
  }
  return false;
}

}  // namespace tamblo
