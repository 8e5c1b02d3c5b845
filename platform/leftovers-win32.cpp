#include <windows.h>

#include "leftovers.h"

namespace tamblo {

bool processIsGone(long pid) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process)
    return ::GetLastError() == ERROR_INVALID_PARAMETER;
  // A handle may outlive its process: gone when it has ended.
  const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

long thisProcess() {
  return static_cast<long>(::GetCurrentProcessId());
}

}  // namespace tamblo
