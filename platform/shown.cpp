/*
 * Shortens long texts by bytes, keeping both ends.
 */
#include "shown.h"

namespace tamblo {

namespace {

// More than twice kKept, so the ends never overlap: 4097 bytes become 1024 + 3 + 1024 = 2051.
constexpr std::size_t kLongest = std::size_t{4} * 1024;
constexpr std::size_t kKept = 1024;

}  // namespace

std::string shown(std::string_view text) {
  if (text.size() <= kLongest)
    return std::string(text);
  std::string out(text.substr(0, kKept));
  out += "...";
  out += text.substr(text.size() - kKept);
  return out;
}

std::string shownQuoted(std::string_view text) {
  std::string out(1, '"');
  out += shown(text);
  out += '"';
  return out;
}

}  // namespace tamblo
