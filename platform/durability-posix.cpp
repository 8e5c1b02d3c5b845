#include "durability.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "journal_host.h"

namespace tamblo {

namespace {

bool syncData(int fd) {
#ifdef __linux__
  return ::fdatasync(fd) == 0;
#else
  return ::fsync(fd) == 0;
#endif
}

bool syncFileSystem(int fd) {
#ifdef __linux__
  return ::syncfs(fd) == 0;
#else
  // Elsewhere the whole system is written out; its errors are not reported.
  (void)fd;
  ::sync();
  return true;
#endif
}

}  // namespace

bool Durability::syncAhead(int fd) const {
  return !eachFile_ || syncData(fd);
}

bool Durability::learnAhead(int fd, FileIdentity* identity) {
  return identityOfOpen(fd, identity);
}

Outcome Durability::placing(int fd, std::string_view directory, FileIdentity* identity,
                            bool dataSynced, const FileIdentity* learnt) {
  FileIdentity found;
  if (learnt)
    found = *learnt;
  else if (!identityOfOpen(fd, &found))
    return outcomeOf(-1);
  if (identity)
    *identity = found;
  placingSize_ = found.size;
  const unsigned long long device = found.device;
  bool known = false;
  for (const FileSystem& written : written_)
    known = known || written.device == device;
  if (!known) {
    // The directory outlives any one file of the run; the file itself serves where the
    // directory cannot be opened.
    std::string path = directory.empty() ? "." : std::string(directory);
    Descriptor handle(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle.isOpen())
      handle = duplicate(fd);
    if (!handle.isOpen())
      return outcomeOf(-1);
    written_.push_back({device, std::move(path), std::move(handle)});
  }
  return !eachFile_ || dataSynced || syncData(fd) ? Outcome{} : outcomeOf(-1);
}

bool Durability::syncWritten(std::string* err) {
  for (const FileSystem& written : written_) {
    if (!syncFileSystem(written.handle.get())) {
      *err = "sync " + written.directory + " failed: " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace tamblo
