// Letter case as Windows names and scripts know it: only A-Z and a-z have another case;
// every other byte, those of UTF-8 and GB18030 included, stands for itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamblo {

constexpr char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

constexpr char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

constexpr bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i]))
      return false;
  }
  return true;
}

inline std::string asciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = asciiLower(c);
  return out;
}

// A path as Windows tells paths apart: letters in either case alike, and `\` as `/`.
inline std::string windowsPathKey(std::string_view path) {
  std::string out = asciiLowered(path);
  for (char& c : out) {
    if (c == '\\')
      c = '/';
  }
  return out;
}

}  // namespace tamblo
