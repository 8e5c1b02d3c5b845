// What tells that a file changed while it was being read.
#pragma once

#include <cstdint>
#include <optional>

namespace tamblo {

struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool directory = false;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of an open file (a descriptor); none when the system cannot tell.
std::optional<FileStamp> fileStamp(int fd);

}  // namespace tamblo
