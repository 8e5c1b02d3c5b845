#include "wildcard.h"
// placeholder until the name rules land
namespace tamblo::wildcard {
bool matches(std::string_view, std::string_view) {
  return false;
}
std::string destinationName(std::string_view s, std::string_view) {
  return std::string(s);
}
bool listedBefore(std::string_view a, std::string_view b) {
  return a < b;
}
}  // namespace tamblo::wildcard
