/*
 * Tells which run a file name belongs to, and lists the hidden copies of runs whose process has
 * ended. nameOfThisRun() puts the process id into a name, runOfName() reads it back, and
 * processIsGone() decides whether that run is over. An id of 0 means that the name is no run's.
 */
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

// The names of the hidden copies in `directory` whose run's process id `left` accepts.
template <typename Left>
std::vector<std::string> hiddenCopiesWhere(FileSystem& files, const std::string& directory,
                                           Left left) {
  // The outcome of the listing is dropped, so a directory that cannot be read gives an empty or
  // shorter list, not an error.
  std::vector<std::string> names;
  (void)forEachEntry(files, directory, [&](std::string_view name) {
    const long pid = name.size() > 1 && name[0] == '.' ? runOfName(name, kHiddenCopyMarker) : 0;
    if (pid > 0 && left(pid))
      names.emplace_back(name);
  });
  return names;
}

}  // namespace

std::string nameOfThisRun(std::string_view prefix) {
  return std::string(prefix) + std::to_string(thisProcess()) + "-";
}

long runOfName(std::string_view name, std::string_view marker, bool atStart) {
  const std::size_t at = atStart ? (name.starts_with(marker) ? 0 : name.npos) : name.rfind(marker);
  if (at == name.npos)
    return 0;
  std::string_view rest = name.substr(at + marker.size());
  long pid = 0;
  std::size_t digits = 0;
  // At most ten digits are read; an eleventh then fails the test for `-`. After the marker,
  // `412-x7` gives 412, while `412-` gives 0.
  for (; digits < rest.size() && isDigit(rest[digits]) && digits < 10; ++digits)
    pid = pid * 10 + (rest[digits] - '0');
  if (digits == 0 || digits >= rest.size() || rest[digits] != '-')
    return 0;
  rest.remove_prefix(digits + 1);
  if (rest.empty())
    return 0;
  for (char c : rest) {
    if (!isSuffixByte(c))
      return 0;
  }
  return pid;
}

bool leftByGoneRun(std::string_view name, std::string_view marker, bool atStart) {
  const long pid = runOfName(name, marker, atStart);
  // 0 must not get through: to kill() it means the caller's own process group.
  return pid > 0 && processIsGone(pid);
}

std::vector<std::string> hiddenCopiesOfGoneRuns(FileSystem& files, const std::string& directory) {
  // An id since taken by another process counts as running, so its copies are not listed.
  return hiddenCopiesWhere(files, directory, processIsGone);
}

std::vector<std::string> hiddenCopiesOfRun(FileSystem& files, const std::string& directory,
                                           long pid) {
  return hiddenCopiesWhere(files, directory,
                           [pid](long run) { return run == pid && processIsGone(run); });
}

}  // namespace tamblo
