#include "directory_names.h"

#include "directory.h"

namespace tamblo {

namespace {

// Past this many names the oldest listings are not worth their memory: start again.
constexpr std::size_t kMostNames = 100000;

std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + 32);
  }
  return out;
}

}  // namespace

void DirectoryNames::add(Names& names, std::string_view name) {
  auto [at, inserted] = names.try_emplace(folded(name), name);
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
  auto found = it->second.find(folded(name));
  return found == it->second.end() ? none : found->second;
}

void DirectoryNames::added(std::string_view hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  std::string_view directory;
  std::string_view name = hostPath;
  if (slash != std::string_view::npos) {
    directory = hostPath.substr(0, slash == 0 ? 1 : slash);
    name = hostPath.substr(slash + 1);
  }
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
