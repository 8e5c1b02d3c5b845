// Whether the tests run under Wine, whose command interpreter is not the real cmd.exe:
// tests of cmd.exe's own effects skip themselves there.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace tamblo::test {

inline bool runningUnderWine() {
#ifdef _WIN32
  HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
#else
  return false;
#endif
}

}  // namespace tamblo::test
