/*
 * Stamps a descriptor from one fstat() call, joining seconds and nanoseconds: 2 s and 5 ns give
 * 2000000005.
 */
#include <sys/stat.h>

#include "file_stamp.h"

namespace tamblo {

std::optional<FileStamp> fileStamp(int fd) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0)
    return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   S_ISDIR(st.st_mode)};
}

}  // namespace tamblo
