#include "host_path.h"

#include "messages.h"

namespace tamblo {

namespace {

constexpr std::string_view kNotInNames = "\\/:\"<>|";

}  // namespace

HostPathParts splitHostPath(std::string_view hostPath) {
#ifdef _WIN32
  const std::size_t slash = hostPath.find_last_of("\\/");
#else
  const std::size_t slash = hostPath.rfind('/');
#endif
  if (slash == std::string_view::npos)
    return {{}, hostPath};
  return {hostPath.substr(0, slash == 0 ? 1 : slash), hostPath.substr(slash + 1)};
}

bool isWindowsName(std::string_view name, bool wildcards) {
  if (name.empty() || name == "." || name == "..")
    return false;
  for (char c : name) {
    // Without the cast, bytes from 0x80 up would count as control bytes where char is signed.
    if (static_cast<unsigned char>(c) < 0x20 || kNotInNames.find(c) != std::string_view::npos)
      return false;
    if (!wildcards && (c == '*' || c == '?'))
      return false;
  }
  return true;
}

bool isWindowsFileName(std::string_view name) {
  return isWindowsName(name) && name.back() != '.' && name.back() != ' ';
}

std::string driveNotMapped(std::string_view path) {
  return tr("drive {1} is not mapped", {path.substr(0, 2)});
}

bool isNetworkPath(std::string_view path) {
  return path.size() >= 2 && path[0] == '\\' && (path[1] == '\\' || path[1] == '/');
}

}  // namespace tamblo
