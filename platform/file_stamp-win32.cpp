#include <io.h>
#include <windows.h>

#include "file_stamp.h"

namespace tamblo {

std::optional<FileStamp> fileStamp(int fd) {
  if (fd < 0)
    return std::nullopt;
  auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  LARGE_INTEGER size;
  FILETIME written;
  if (handle == INVALID_HANDLE_VALUE || !::GetFileSizeEx(handle, &size) ||
      !::GetFileTime(handle, nullptr, nullptr, &written)) {
    return std::nullopt;
  }
  // FILETIME counts 100 ns steps since 1601; counted from 1970, as on POSIX, they fit in
  // nanoseconds.
  constexpr std::int64_t kTicksTo1970 = 116444736000000000;
  std::int64_t ticks = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
  return FileStamp{static_cast<std::uint64_t>(size.QuadPart), (ticks - kTicksTo1970) * 100};
}

}  // namespace tamblo
