#include <io.h>
#include <windows.h>

#include <cerrno>

#include "durability.h"

namespace tamblo {

// Every file is flushed as it takes its place: nothing to do ahead.
bool Durability::syncAhead(int /*fd*/) const {
  return true;
}

bool Durability::learnAhead(int /*fd*/, FileIdentity* /*identity*/) {
  return false;
}

Outcome Durability::placing(int fd, std::string_view /*directory*/, FileIdentity* /*identity*/,
                            bool /*dataSynced*/, const FileIdentity* /*learnt*/) {
  // No call here syncs a whole volume without privilege: each file is flushed before it
  // is closed, and MoveFileEx writes its new name through.
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE || !::FlushFileBuffers(handle))
    return {::GetLastError() == ERROR_DISK_FULL ? ENOSPC : EIO};
  const __int64 length = ::_filelengthi64(fd);
  placingSize_ = length > 0 ? static_cast<unsigned long long>(length) : 0;
  return {};
}

bool Durability::syncWritten(std::string* /*err*/) {
  return true;
}

}  // namespace tamblo
