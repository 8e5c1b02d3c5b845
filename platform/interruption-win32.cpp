#include "directory.h"
#include "interruption.h"

#include <windows.h>

#include <atomic>

namespace tamblo {

namespace {

// The POSIX numbers, so that exit statuses and messages read the same on both hosts.
constexpr int kInterrupt = 2;
constexpr int kTerminate = 15;
constexpr int kHangUp = 1;

std::atomic<int> stopSignal{0};

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI onControl(DWORD event) {
  int signal = event == CTRL_C_EVENT       ? kInterrupt
               : event == CTRL_BREAK_EVENT ? kTerminate
                                           : kHangUp;
  int expected = 0;
  if (stopSignal.compare_exchange_strong(expected, signal)) {
    // A closed console ends the process when this returns: give the run time to stop.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
      ::Sleep(2000);
    return TRUE;
  }
  forEachHeldTemporary([](const char* path, bool tree) {
    if (tree)
      removeTree(path);
    else
      ::DeleteFileA(path);
  });
  ::ExitProcess(128 + signal);
}

}  // namespace

void catchInterruptions() {
  ::SetConsoleCtrlHandler(onControl, TRUE);
}

int interruption() {
  return stopSignal.load();
}

// Console events reach every program of the console by themselves.
void passInterruptionOn(int /*child*/, bool /*groupOfItsOwn*/) {}

const char* signalName(int signal) {
  switch (signal) {
    case kInterrupt:
      return "Ctrl-C";
    case kTerminate:
      return "Ctrl-Break";
    case kHangUp:
      return "the console closing";
    default:
      return "a signal";
  }
}

// The pause is cmd.exe's own there.
SingleKeyInput::SingleKeyInput() = default;
SingleKeyInput::~SingleKeyInput() = default;

// Console events come on threads of their own; nothing to hold back.
SignalsHeldBack::SignalsHeldBack() = default;
SignalsHeldBack::~SignalsHeldBack() = default;

}  // namespace tamblo
