#include "leftovers.h"

#include "directory.h"

namespace tamblo {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isSuffixByte(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string nameOfThisRun(std::string_view prefix) {
  return std::string(prefix) + std::to_string(thisProcess()) + "-";
}

bool leftByGoneRun(std::string_view name, std::string_view marker, bool atStart) {
  const std::size_t at = atStart ? (name.starts_with(marker) ? 0 : name.npos) : name.rfind(marker);
  if (at == name.npos)
    return false;
  std::string_view rest = name.substr(at + marker.size());
  long pid = 0;
  std::size_t digits = 0;
  for (; digits < rest.size() && isDigit(rest[digits]) && digits < 10; ++digits)
    pid = pid * 10 + (rest[digits] - '0');
  if (digits == 0 || digits >= rest.size() || rest[digits] != '-')
    return false;
  rest.remove_prefix(digits + 1);
  if (rest.empty())
    return false;
  for (char c : rest) {
    if (!isSuffixByte(c))
      return false;
  }
  return pid > 0 && processIsGone(pid);
}

std::vector<std::string> hiddenCopiesOfGoneRuns(FileSystem& files, const std::string& directory) {
  std::vector<std::string> names;
  (void)forEachEntry(files, directory, [&](std::string_view name) {
    if (name.size() > 1 && name[0] == '.' && leftByGoneRun(name, kHiddenCopyMarker))
      names.emplace_back(name);
  });
  return names;
}

}  // namespace tamblo
