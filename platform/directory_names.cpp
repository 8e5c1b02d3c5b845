#include "directory_names.h"

#include "ascii_case.h"
#include "directory.h"
#include "host_path.h"

namespace tamblo {

namespace {

// Past this many names the oldest listings are not worth their memory: start again.
constexpr std::size_t kMostNames = 100000;

}  // namespace

void DirectoryNames::add(Names& names, std::string_view name) {
  auto [at, inserted] = names.try_emplace(asciiLowered(name), name);
  if (!inserted && name < at->second)
    at->second = std::string(name);
}

const std::string& DirectoryNames::find(const std::string& directory, std::string_view name) {
  static const std::string none;
  auto it = directories_.find(directory);
  if (it == directories_.end()) {
    if (count_ > kMostNames)
      clear();
    Names names;
    if (!forEachEntry(directory, [&names](std::string_view entry) { add(names, entry); }))
      return none;
    count_ += names.size();
    it = directories_.emplace(directory, std::move(names)).first;
  }
  auto found = it->second.find(asciiLowered(name));
  return found == it->second.end() ? none : found->second;
}

bool DirectoryNames::lacks(const std::string& directory, std::string_view name) {
  return knows(directory) && find(directory, name).empty();
}

void DirectoryNames::added(std::string_view hostPath) {
  const auto [directory, name] = splitHostPath(hostPath);
  auto it = directories_.find(std::string(directory));
  if (it == directories_.end())
    return;
  add(it->second, name);
  ++count_;
}

void DirectoryNames::clear() {
  directories_.clear();
  count_ = 0;
}

}  // namespace tamblo
