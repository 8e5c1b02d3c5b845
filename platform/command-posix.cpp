#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "command.h"
#include "console.h"

extern char** environ;

namespace tamblo {

void flushOutput() {
  std::cout.flush();
  std::fflush(stdout);
}

namespace cmd {

namespace {

// Starts a program with our standard handles and waits for it. False when it could
// not be started at all.
bool spawnAndWait(const std::vector<std::string>& args) {
  flushOutput();
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  int status;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The terminal in raw mode for as long as this object lives.
class RawTerminal {
 public:
  explicit RawTerminal(int fd) : fd_(fd) {
    active_ = ::tcgetattr(fd_, &saved_) == 0;
    if (!active_)
      return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(fd_, TCSANOW, &raw);
  }
  ~RawTerminal() {
    if (active_)
      ::tcsetattr(fd_, TCSANOW, &saved_);
  }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

}  // namespace

void run(const Pause&) {
  std::fputs("Press any key to continue . . . ", stdout);
  flushOutput();
  {
    // One key from a terminal; one byte, or the end, from anything else: never a hang
    // on a closed or redirected input.
    RawTerminal raw(STDIN_FILENO);
    char key;
    while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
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
  spawnAndWait({program});
}

void runLine(std::string_view line) {
  std::string comspec = environment("COMSPEC");
  if (!comspec.empty() && spawnAndWait({comspec, "/c", std::string(line)}))
    return;
  spawnAndWait({"/bin/sh", "-c", std::string(line)});
}

}  // namespace cmd
}  // namespace tamblo
