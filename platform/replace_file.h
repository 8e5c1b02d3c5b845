// New content for a file, written beside it and put in its place only when complete, so
// that a failure halfway (full disk, a directory in the way) leaves the old file as it
// was and an in-place rewrite never reads a file it is truncating. A file that does not
// exist yet is written in place, and removed again when the write fails.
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

  // Creates the temporary in the target's directory, with an existing target's
  // permission bits (and owner, where we may give it away); false when that is
  // impossible or the target is a directory.
  bool open();
  // The temporary as a system file descriptor, for byte-for-byte copies.
  int descriptor() const { return fd_; }
  // The temporary as a text file.
  TextWriter& writer();
  // Closes the temporary and renames it over the target (what a symbolic link points
  // at). False, with the target untouched, when anything failed.
  bool commit();

 private:
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  TextWriter writer_;
};

}  // namespace tamblo
