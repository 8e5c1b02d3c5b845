#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "command.h"
#include "console.h"
#include "descriptor.h"
#include "file_system.h"
#include "interruption.h"
#include "messages.h"

extern char** environ;

namespace tamblo::cmd {

namespace {

// The longest single argument the kernel passes to a program, its NUL included.
constexpr std::size_t kLongestArgument = std::size_t{32} * 4096;

// Whether a command line gets a process group of its own. A run that leads its group
// passes a signal on to the whole group, the command's children included. One that does
// not (started by a shell without job control, or by another program) could reach only
// the command itself, unless the command leads a group. With a controlling terminal the
// command stays in ours all the same: a group of its own would lose the terminal's
// foreground, so a command that reads it would stop (SIGTTIN), and Ctrl-C and Ctrl-Z
// would no longer reach it; there the terminal's job control is the shell's.
bool inGroupOfItsOwn() {
  if (::getpgrp() == ::getpid())
    return false;
  const Descriptor terminal(::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC));
  return !terminal.isOpen();
}

// A descriptor that can be read once `pid` has ended, or -1. By the system call: not
// every C library has a wrapper, nor one that C++ can link.
int childDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// How long a command told to stop has before it is told again.
constexpr int kSecondNoticeMs = 1000;

// Whether the child that `fd` stands for ends within `ms` milliseconds.
bool endsWithin(int fd, int ms) {
  pollfd watched{fd, POLLIN, 0};
  return ::poll(&watched, 1, ms) > 0;
}

class SpawnAttributes {
 public:
  explicit SpawnAttributes(bool groupOfItsOwn) {
    ::posix_spawnattr_init(&attributes_);
    if (groupOfItsOwn) {
      ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP);
      ::posix_spawnattr_setpgroup(&attributes_, 0);
    }
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// Starts a program with our standard handles, in a process group of its own when
// `groupOfItsOwn`, and waits for it; why it could not be started at all.
Outcome spawnAndWait(std::initializer_list<const char*> args, bool groupOfItsOwn = false) {
  flushOutput();
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const char* arg : args)
    argv.push_back(const_cast<char*>(arg));
  argv.push_back(nullptr);

  pid_t pid;
  const SpawnAttributes attributes(groupOfItsOwn);
  if (const int error =
          ::posix_spawnp(&pid, argv[0], nullptr, attributes.get(), argv.data(), environ))
    return {error};
  // A signal that stops the run is passed on to the command once, also one that came
  // just before the command started; the run goes on only when the command has ended.
  // Without a descriptor for the child (an old kernel), one that comes just before
  // waitpid() would be missed.
  bool passedOn = false;
  const Descriptor child(childDescriptor(pid));
  if (child.isOpen() ? !waitUntilReadable(child.get()) : interrupted()) {
    passInterruptionOn(pid, groupOfItsOwn);
    passedOn = true;
    // A shell that was starting when the signal came may start its own command only
    // after it: when the line has not ended a moment later, it is told once more.
    if (child.isOpen() && !endsWithin(child.get(), kSecondNoticeMs))
      passInterruptionOn(pid, groupOfItsOwn);
  }
  int status;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    if (interrupted() && !passedOn) {
      passInterruptionOn(pid, groupOfItsOwn);
      passedOn = true;
    }
  }
  return {};
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A line too long to be one argument: the shell reads it from a file that has no name,
// and the command keeps our standard input.
Outcome runThroughFile(const std::string& line) {
#ifdef __linux__
  Descriptor file(::memfd_create("tamblo-command", 0));
  if (!file.isOpen() || !writeAll(file.get(), line.data(), line.size()))
    return outcomeOf(-1);
  const std::string path = "/dev/fd/" + std::to_string(file.get());
  return spawnAndWait({"/bin/sh", path.c_str()}, inGroupOfItsOwn());
#else
  (void)line;
  return {E2BIG};
#endif
}

}  // namespace

void run(const Pause&) {
  std::fputs("Press any key to continue . . . ", stdout);
  flushOutput();
  {
    // One key from a terminal; one byte, or the end, from anything else: never a hang
    // on a closed or redirected input. Ctrl-C is a key too.
    SingleKeyInput keys;
    char key;
    while (waitUntilReadable(STDIN_FILENO) && ::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
  }
  std::fputs("\n", stdout);
  flushOutput();
}

void run(const Shell& shell) {
  // "command.exe" names an interpreter that POSIX systems do not have.
  if (shell.program != "cmd.exe")
    return;
  std::string program = environment("SHELL");
  if (program.empty())
    program = "/bin/sh";
  // In our process group, the terminal's foreground: a shell to be used.
  (void)spawnAndWait({program.c_str()}, false);  // the shell's own business
}

bool runLine(const std::string& line, std::string* err) {
  // The line is what it is: an argument cannot hold a NUL, so only the text before it
  // could ever be run (script lines end at a NUL anyway).
  Outcome ran;
  if (line.size() < kLongestArgument) {
    const std::string comspec = environment("COMSPEC");
    const bool ownGroup = inGroupOfItsOwn();
    if (!comspec.empty() && spawnAndWait({comspec.c_str(), "/c", line.c_str()}, ownGroup))
      return true;
    ran = spawnAndWait({"/bin/sh", "-c", line.c_str()}, ownGroup);
  } else {
    ran = runThroughFile(line);
  }
  if (ran)
    return true;
  *err = englishErrorText(ran.error) + ".";
  return false;
}

}  // namespace tamblo::cmd
