// Stopping a run on SIGINT, SIGTERM and SIGHUP (Ctrl-C, Ctrl-Break and a closed console
// on Windows). The first signal only asks the run to stop: every loop that can take long
// looks at interrupted() and gives up, so the file being written is dropped and the old
// one stays. A second signal of the same run ends the process at once, after removing the
// temporaries held below and restoring the terminal.
//
// The one piece of process-wide state outside the interpreter's own: a signal handler
// cannot reach anything else.
#pragma once

#include <string>

namespace tamblo {

// Installs the handlers; call once, before the run starts.
void catchInterruptions();

// The signal that asked the run to stop, or 0.
int interruption();
inline bool interrupted() {
  return interruption() != 0;
}

// Sends the signal that asked the run to stop on to the command it waits for, which may
// not have had it (kill names one process), so that what the command started has it too:
// to the command's process group when `groupOfItsOwn`, else to the run's whole process
// group when the run leads one, else to `child` alone.
void passInterruptionOn(int child, bool groupOfItsOwn);

// Waits until `fd` can be read, or until a signal asks the run to stop (false then),
// also one that came just before the wait began. POSIX hosts only.
bool waitUntilReadable(int fd);

// The name of a signal that interruption() may return ("SIGINT").
const char* signalName(int signal);

// A temporary file, or with `tree` a directory with everything in it, that the second
// signal removes, for as long as this object lives.
class HeldTemporary {
 public:
  HeldTemporary() = default;
  explicit HeldTemporary(const std::string& path, bool tree = false);
  ~HeldTemporary();
  HeldTemporary(HeldTemporary&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }
  HeldTemporary& operator=(HeldTemporary&& other) noexcept;
  HeldTemporary(const HeldTemporary&) = delete;
  HeldTemporary& operator=(const HeldTemporary&) = delete;

 private:
  int slot_ = -1;
};

// Calls `visit` with the path of every temporary held now, and whether it is a tree.
// Safe in a signal handler.
void forEachHeldTemporary(void (*visit)(const char* path, bool tree));

// Standard input read one key at a time without echo, when it is a terminal, while this
// lives; the terminal is put back on every way out, the second signal's included.
class SingleKeyInput {
 public:
  SingleKeyInput();
  ~SingleKeyInput();
  SingleKeyInput(const SingleKeyInput&) = delete;
  SingleKeyInput& operator=(const SingleKeyInput&) = delete;

 private:
  bool active_ = false;
};

// Keeps signals away from threads started while it lives: they go to the thread that
// runs the loops that look at interrupted().
class SignalsHeldBack {
 public:
  SignalsHeldBack();
  ~SignalsHeldBack();
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

 private:
  alignas(16) unsigned char saved_[128];  // the thread's signal mask, where the host has one
};

}  // namespace tamblo
