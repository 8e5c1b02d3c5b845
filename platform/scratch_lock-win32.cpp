/*
 * Takes the lock by trying to open the file every 100 ms, until that succeeds, fails for another
 * reason or the run is interrupted.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "interruption.h"
#include "scratch_lock.h"

namespace tamblo {

bool ScratchLock::take(const std::string& lockFile, void (*waiting)(), std::string* err) {
  if (held_)
    return true;
  bool told = false;
  for (;;) {
    // Opened without sharing: a second run's open fails until this one closes it.
    HANDLE file = ::CreateFileA(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      // The descriptor takes over the handle: closing it closes the handle too, which lets a
      // waiting run in.
      file_.reset(::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR));
      held_ = true;
      return true;
    }
    const DWORD error = ::GetLastError();
    // Other errors, such as a missing directory, do not mean that a run holds the lock, so they
    // end the wait.
    if (error != ERROR_SHARING_VIOLATION) {
      *err = "open " + lockFile + " failed: error " + std::to_string(error);
      return false;
    }
    if (!told) {
      waiting();
      told = true;
    }
    if (interrupted()) {
      *err = "stopped";
      return false;
    }
    ::Sleep(100);
  }
}

}  // namespace tamblo
