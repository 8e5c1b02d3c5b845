/*
 * Leaves the search to SearchPathA and judges only the length it returns.
 */
#include <windows.h>

#include <string>

#include "program_search.h"

namespace tamblo {

bool findsProgram(std::string_view name) {
  if (name.empty())
    return false;
  const std::string file(name);
  char found[MAX_PATH];
  const DWORD length = ::SearchPathA(nullptr, file.c_str(), ".exe", MAX_PATH, found, nullptr);
  // 0 means not found; a path too long for the buffer gives the size needed.
  return length > 0 && length < MAX_PATH;
}

}  // namespace tamblo
