// A set of file names looked up regardless of ASCII case, holding for each name the
// first of its spellings in byte order. Kept dense (the bytes of all names in one buffer,
// an open-addressed table of their numbers), so that a directory of 100,000 names costs
// a few bytes a name beyond the names themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamblo {

class FoldedNames {
 public:
  // The name kept that equals `name` ignoring case; empty when there is none.
  std::string_view find(std::string_view name) const;
  // Keeps `name`, or puts it in place of the one kept that it comes before in byte order.
  void add(std::string_view name);
  std::size_t size() const { return names_.size(); }

 private:
  struct Name {
    std::uint32_t offset;
    std::uint32_t size;
  };

  std::string_view text(const Name& name) const { return {bytes_.data() + name.offset, name.size}; }
  // The slot of `name`: where it is kept, or the empty one where it would go.
  std::size_t slotOf(std::string_view name, std::size_t hash) const;
  void grow();

  std::string bytes_;
  std::vector<Name> names_;
  std::vector<std::uint32_t> slots_;  // a name's number plus one; 0 is empty
};

}  // namespace tamblo
