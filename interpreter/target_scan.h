// The stretches of a transplant's target that go into the scratch file as they stand: the
// head up to and with the line holding the target begin marker, and the tail from the line
// holding the target end marker on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "text_stream.h"

namespace tamblo {

struct TargetStretches {
  std::int64_t headEnd = 0;    // the head: bytes [0, headEnd), the begin marker line's LF included
  std::int64_t tailStart = 0;  // the tail: bytes from here to tailEnd
  std::int64_t tailEnd = std::numeric_limits<std::int64_t>::max();  // the end of the file
  bool tailNeedsLineEnd = false;  // the last line has no line end, and gets one
};

// Large enough that the system's cost per read is small against the scan.
inline constexpr std::size_t kTargetScanBlock = std::size_t{1} << 20;

// Told, while the scan goes on, that the target's first N bytes are head as far as it has
// seen; N grows from call to call.
using HeadProgress = std::function<void(std::int64_t)>;

// Scans the open target `fd` in blocks of `blockSize` bytes. None when its bytes are not
// what the line-by-line transplant writes for them (line ends or 0x1A to convert, a marker
// holding a CR that decoding could change), when a marker line is missing, on a read error
// or a stop: then the line-by-line transplant decides, with its messages. `progress`,
// when given, lets the head be copied while the rest is scanned.
std::optional<TargetStretches> scanTarget(int fd, std::string_view beginMarker,
                                          std::string_view endMarker, LineEnds ends,
                                          std::size_t blockSize = kTargetScanBlock,
                                          const HeadProgress& progress = {});

}  // namespace tamblo
