#include "host_path.h"

namespace tamblo {

namespace {

constexpr std::string_view kNotInNames = "\\/:\"<>|";

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

}  // namespace

bool isWindowsName(std::string_view name, bool wildcards) {
  if (name.empty() || name == "." || name == "..")
    return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || kNotInNames.find(c) != std::string_view::npos)
      return false;
    if (!wildcards && (c == '*' || c == '?'))
      return false;
  }
  return true;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i]))
      return false;
  }
  return true;
}

}  // namespace tamblo
