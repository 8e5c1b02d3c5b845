#include "host_path.h"

namespace tamblo {

// Scripts are written for this host: drives, both separators and case-insensitive
// names are the system's own.
// Names are in the system's code page already: none is converted.
std::string hostPath(FileSystem& /*files*/, std::string_view path, DirectoryNames* /*names*/,
                     ConvertedNames* /*converted*/) {
  return std::string(path);
}

// Nothing is found through another spelling here (utf8Spelling() gives none).
void ConvertedNames::found(std::string_view /*scriptPath*/) {}

// The system finds names regardless of case itself.
std::string findEntry(FileSystem& /*files*/, const std::string& hostDirectory,
                      std::string_view name) {
  if (hostDirectory.empty())
    return std::string(name);
  const char last = hostDirectory.back();
  return hostDirectory + (last == '\\' || last == '/' || last == ':' ? "" : "\\") +
         std::string(name);
}

std::string hostPathAsWritten(FileSystem& /*files*/, std::string_view path) {
  return std::string(path);
}

// The system refuses a drive it does not have.
bool onMissingDrive(std::string_view /*path*/) {
  return false;
}

std::string missingDriveHint(std::string_view /*path*/) {
  return {};
}

}  // namespace tamblo
