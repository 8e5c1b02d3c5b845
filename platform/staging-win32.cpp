#include "staging.h"

namespace tamblo {

// There is no staged form of the host's files here yet: a dry run is refused rather than
// let it write for real, and nothing below is reached.
Staging::~Staging() = default;

bool Staging::begin(std::string* err) {
  *err = "a dry run is not available on this host";
  return false;
}

std::string Staging::staged(std::string_view hostPath) const {
  return root_ + std::string(hostPath);
}

bool Staging::forEachFile(const std::function<void(const std::string&, const std::string&)>&,
                          std::string*) {
  return true;
}

int Staging::status(const std::string& path, struct stat* st, bool followLinks) {
  return real_.status(path, st, followLinks);
}

std::string Staging::placeToRead(const std::string& path) {
  return path;
}

bool Staging::placeToWrite(std::string& /*path*/, bool /*refuseReadOnly*/) {
  return false;
}

bool Staging::makeDirectory(const std::string& /*path*/) {
  return false;
}

bool Staging::forEachEntry(const std::string& path,
                           const std::function<void(std::string_view)>& visit,
                           bool leaveOutDirectories) {
  return real_.forEachEntry(path, visit, leaveOutDirectories);
}

bool Staging::removeFile(const std::string& /*path*/) {
  return false;
}

}  // namespace tamblo
