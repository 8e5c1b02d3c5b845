#include "directory_names.h"

#include "directory.h"
#include "host_path.h"

namespace tamblo {

namespace {

// Past this many names the oldest listings are not worth their memory: start again.
constexpr std::size_t kMostNames = 100000;

}  // namespace

std::string_view DirectoryNames::find(const std::string& directory, std::string_view name) {
  auto it = directories_.find(directory);
  if (it == directories_.end()) {
    if (count_ > kMostNames)
      clear();
    FoldedNames names;
    if (!forEachEntry(files_, directory, [&names](std::string_view entry) { names.add(entry); }))
      return {};
    count_ += names.size();
    it = directories_.emplace(directory, std::move(names)).first;
  }
  return it->second.find(name);
}

bool DirectoryNames::lacks(const std::string& directory, std::string_view name) {
  return knows(directory) && find(directory, name).empty();
}

void DirectoryNames::added(std::string_view hostPath) {
  const auto [directory, name] = splitHostPath(hostPath);
  auto it = directories_.find(std::string(directory));
  // A listing begun here would hold one name, and lacks() would deny the others.
  if (it == directories_.end())
    return;
  it->second.add(name);
  ++count_;
}

void DirectoryNames::clear() {
  directories_.clear();
  count_ = 0;
}

}  // namespace tamblo
