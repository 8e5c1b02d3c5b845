// New content for a file, written beside it and put in its place only when complete, so
// that a failure halfway (full disk, a directory in the way) leaves the old file as it
// was and an in-place rewrite never reads a file it is truncating.
#pragma once

#include <string>

#include "text_stream.h"

namespace tamblo {

class ReplacementFile {
 public:
  explicit ReplacementFile(std::string targetHostPath);
  ~ReplacementFile();  // removes a temporary that was not committed
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary in the target's directory; false when that is impossible.
  bool open();
  TextWriter& writer() { return writer_; }
  // Closes the temporary and renames it over the target, which keeps its permission
  // bits. False, with the target untouched, when anything failed.
  bool commit();

 private:
  std::string target_;
  std::string temporary_;
  TextWriter writer_;
};

}  // namespace tamblo
