#include "interruption.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "directory.h"

namespace tamblo {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler may touch: plain flags and fixed buffers, no allocation.
std::atomic<int> stopSignal{0};

// While set, a signal is the one we pass on to our own process group, not a second one.
std::atomic<bool> passingOn{false};

std::atomic<bool> terminalSaved{false};
termios savedTerminal;

void writeError(const char* text) {
  [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, text, std::strlen(text));
}

void onSignal(int signal) {
  if (passingOn.load())
    return;
  int expected = 0;
  if (stopSignal.compare_exchange_strong(expected, signal))
    return;
  // The run did not stop in time for the user: stop it here.
  forEachHeldTemporary([](const char* path, bool tree) {
    if (tree)
      removeTree(path);
    else
      ::unlink(path);
  });
  if (terminalSaved.load())
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
  writeError("\nStopped at once by a second signal.\n");
  ::_exit(128 + signal);
}

}  // namespace

void catchInterruptions() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read or write that waits returns, and its loop sees the request.
  action.sa_flags = 0;
  // Output to a closed pipe is an error to report, not a reason to die; a handler, not
  // SIG_IGN, so that the commands we start get the default again.
  struct sigaction pipe {};
  pipe.sa_handler = [](int) {};
  sigemptyset(&pipe.sa_mask);
  pipe.sa_flags = SA_RESTART;
  struct sigaction before {};
  if (::sigaction(SIGPIPE, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
    ::sigaction(SIGPIPE, &pipe, nullptr);
  for (int signal : kSignals) {
    struct sigaction old {};
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
      continue;
    ::sigaction(signal, &action, nullptr);
  }
}

int interruption() {
  return stopSignal.load(std::memory_order_relaxed);
}

void passInterruptionOn(int child, bool groupOfItsOwn) {
  const int signal = interruption();
  if (signal == 0)
    return;
  if (groupOfItsOwn) {
    ::kill(-child, signal);
    return;
  }
  if (::getpgrp() != ::getpid()) {
    ::kill(child, signal);
    return;
  }
  // Delivered to us too before kill() returns, while the handler lets it pass.
  passingOn.store(true);
  ::kill(0, signal);
  passingOn.store(false);
}

bool waitUntilReadable(int fd) {
  // Blocked while the flag is looked at, let through only inside ppoll(): a signal cannot
  // slip in between the look and the wait and leave the wait to last for ever.
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal : kSignals)
    sigaddset(&stops, signal);
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &stops, &before);
  bool readable = false;
  while (!readable && !interrupted()) {
    pollfd watched{fd, POLLIN, 0};
    const int n = ::ppoll(&watched, 1, nullptr, &before);
    // An error is left to the read that follows to report.
    readable = n > 0 || (n < 0 && errno != EINTR);
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return readable;
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

SingleKeyInput::SingleKeyInput() {
  termios current;
  if (::tcgetattr(STDIN_FILENO, &current) != 0)
    return;
  savedTerminal = current;
  terminalSaved.store(true);
  active_ = true;
  termios raw = current;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

SingleKeyInput::~SingleKeyInput() {
  if (!active_)
    return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
  terminalSaved.store(false);
}

static_assert(sizeof(sigset_t) <= 128);

SignalsHeldBack::SignalsHeldBack() {
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, reinterpret_cast<sigset_t*>(saved_));
}

SignalsHeldBack::~SignalsHeldBack() {
  ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(saved_), nullptr);
}

}  // namespace tamblo
