#include "directory_cache.h"

#include "ascii_case.h"
#include "directory.h"

namespace tamblo {

namespace {

std::size_t foldedHash(std::string_view name) {
  std::size_t hash = 14695981039346656037ULL;  // FNV-1a over the folded bytes
  for (const char c : name)
    hash = (hash ^ static_cast<unsigned char>(asciiLower(c))) * 1099511628211ULL;
  return hash;
}

}  // namespace

std::size_t FoldedNames::slotOf(std::string_view name, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t kept = slots_[slot];
    if (kept == 0 || sameIgnoringAsciiCase(text(names_[kept - 1]), name))
      return slot;
  }
}

std::string_view FoldedNames::find(std::string_view name) const {
  if (slots_.empty())
    return {};
  const std::uint32_t kept = slots_[slotOf(name, foldedHash(name))];
  return kept == 0 ? std::string_view() : text(names_[kept - 1]);
}

void FoldedNames::add(std::string_view name) {
  // At most half full, so that a search meets an empty slot soon.
  if ((names_.size() + 1) * 2 > slots_.size())
    grow();
  const std::size_t slot = slotOf(name, foldedHash(name));
  if (slots_[slot] != 0) {
    Name& kept = names_[slots_[slot] - 1];
    if (name < text(kept)) {
      // Same length when only the case differs: written over the old spelling.
      bytes_.replace(kept.offset, kept.size, name);
    }
    return;
  }
  names_.push_back(
      {static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(name.size())});
  bytes_.append(name);
  slots_[slot] = static_cast<std::uint32_t>(names_.size());
}

void FoldedNames::grow() {
  std::vector<std::uint32_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
  for (const std::uint32_t kept : old) {
    if (kept != 0)
      slots_[slotOf(text(names_[kept - 1]), foldedHash(text(names_[kept - 1])))] = kept;
  }
}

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
  if (it == directories_.end())
    return;
  it->second.add(name);
  ++count_;
}

void DirectoryNames::madeDirectory(std::string_view hostPath) {
  const auto [directory, name] = splitHostPath(hostPath);
  const bool isNew = lacks(std::string(directory), name);
  added(hostPath);
  if (isNew)
    directories_.try_emplace(std::string(hostPath));
}

void DirectoryNames::clear() {
  directories_.clear();
  count_ = 0;
}

std::string HostPaths::find(std::string_view scriptPath) {
  return hostPath(files_, scriptPath, &names_, &converted_);
}

bool HostPaths::knownMissing(std::string_view hostPath) {
  const auto [directory, name] = splitHostPath(hostPath);
  return names_.lacks(std::string(directory), name);
}

void HostPaths::makeDirectoriesAbove(const std::string& scriptPath) {
  for (std::size_t at = scriptPath.find_first_of("\\/"); at != std::string::npos;
       at = scriptPath.find_first_of("\\/", at + 1)) {
    if (at == 0)
      continue;
    const std::string directory = find(std::string_view(scriptPath).substr(0, at));
    if (!names_.knows(directory) && makeDirectory(files_, directory))
      names_.madeDirectory(directory);
  }
}

}  // namespace tamblo
