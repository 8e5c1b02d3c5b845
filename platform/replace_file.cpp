#include "replace_file.h"

#include <cstdio>
#include <utility>

namespace tamblo {

ReplacementFile::ReplacementFile(std::string targetHostPath, LineEnds ends)
    : target_(std::move(targetHostPath)), writer_(ends) {}

ReplacementFile::~ReplacementFile() {
  closeTemporary();
  // A named temporary that was never committed; one without a name is gone with its file.
  if (!temporary_.empty())
    std::remove(temporary_.c_str());
}

TextWriter& ReplacementFile::writer() {
  if (!writer_.isOpen() && fd_ >= 0)
    writer_.attach(Descriptor(fd_));
  return writer_;
}

}  // namespace tamblo
