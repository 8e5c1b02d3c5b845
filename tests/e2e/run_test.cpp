// Runs of the built interpreter that meet the host's edges: signals, a terminal of their
// own, memory that runs out, lines longer than one argument may be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "temp_dir.h"

namespace tamblo::test {
namespace {

const std::string kProgram = TAMBLO_PROGRAM;

// Whether this build, and so the program it tests, runs under the address sanitizer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

// A run of tamblo on `script` in a fresh directory; its output comes through a pipe, or
// through a terminal of its own when `onTerminal`. `memory` limits its address space;
// `scriptPath` names another script to run instead, `option` comes before it.
class Started {
 public:
  Started(const std::string& script, bool onTerminal, rlim_t memory = RLIM_INFINITY,
          const char* scriptPath = "script.tmb", const char* option = nullptr) {
    writeFile(work_.path() / "script.tmb", script);
    int out = -1;
    int childOut = -1;
    std::string terminalName;
    if (onTerminal) {
      out = ::posix_openpt(O_RDWR | O_NOCTTY);
      EXPECT_GE(out, 0);
      ::grantpt(out);
      ::unlockpt(out);
      terminalName = ::ptsname(out);
    } else {
      int fds[2];
      EXPECT_EQ(::pipe(fds), 0);
      out = fds[0];
      childOut = fds[1];
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::chdir(work_.str().c_str());
      ::setenv("TAMBLO_DRIVES", (work_.path() / "drives").c_str(), 1);
      // A journal of its own, not the one in the home directory.
      ::setenv("XDG_STATE_HOME", (work_.path() / "state").c_str(), 1);
      ::unsetenv("COMSPEC");
      ::signal(SIGINT, SIG_DFL);
      if (onTerminal) {
        // A session of its own, with the terminal as its controlling one.
        ::setsid();
        childOut = ::open(terminalName.c_str(), O_RDWR);
        ::ioctl(childOut, TIOCSCTTY, 0);
        ::dup2(childOut, STDIN_FILENO);
      } else {
        // A process group of its own, as a shell with job control gives it.
        ::setpgid(0, 0);
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
      }
      ::dup2(childOut, STDOUT_FILENO);
      ::dup2(childOut, STDERR_FILENO);
      const rlimit limit{memory, memory};
      ::setrlimit(RLIMIT_AS, &limit);
      if (option)
        ::execl(kProgram.c_str(), kProgram.c_str(), option, scriptPath, nullptr);
      else
        ::execl(kProgram.c_str(), kProgram.c_str(), scriptPath, nullptr);
      ::_exit(127);
    }
    if (childOut >= 0 && !onTerminal)
      ::close(childOut);
    out_ = out;
    ::fcntl(out_, F_SETFL, O_NONBLOCK);
  }
  ~Started() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
  }

  // Reads what the run printed until it holds `text`; false after a minute without it.
  bool waitFor(const std::string& text) {
    for (int i = 0; i < 6000; ++i) {
      drain();
      if (output_.find(text) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The exit status, or -1 when the run did not end within a minute or died of a signal.
  int wait() {
    for (int i = 0; i < 6000; ++i) {
      int status;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        drain();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  pid_t pid() const { return pid_; }
  int terminal() const { return out_; }
  const std::string& output() const { return output_; }

 private:
  void drain() {
    char buffer[4096];
    for (ssize_t n; (n = ::read(out_, buffer, sizeof buffer)) > 0;)
      output_.append(buffer, static_cast<std::size_t>(n));
  }

  TempDir work_;
  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

TEST(Signal, StopsTheRunAndTheCommandItWaitsFor) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const auto& c : cases) {
    // The command would outlast the test; only the run is signalled, and passes it on.
    Started run("[system_command]\necho started\nsleep 600\necho not reached\n", false);
    // At once: the signal may come before the command has started, which must not
    // let the run wait for it to end.
    ASSERT_TRUE(run.waitFor("started\n")) << c.name;
    ::kill(run.pid(), c.signal);
    EXPECT_EQ(run.wait(), 128 + c.signal) << c.name;
    // Stopped in the echo that printed, or in the command after it; standard error says
    // so too, in the form editors link.
    const auto stopped = [&](const char* line) {
      return std::string("started\n\nStopped by ") + c.name + " at line " + line +
             " of script.tmb.\nscript.tmb:" + line + ": error: stopped by " + c.name + "\n";
    };
    EXPECT_TRUE(run.output() == stopped("2") || run.output() == stopped("3"))
        << c.name << ": " << run.output();
  }
}

// The number a run wrote into `path`, once it has; -1 after a minute without it.
pid_t pidWrittenTo(const std::filesystem::path& path) {
  for (int i = 0; i < 6000; ++i) {
    const std::string text = readFile(path);
    if (!text.empty() && text.back() == '\n')
      return static_cast<pid_t>(std::stol(text));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// The exit status of a child, or -1 when it did not end within a minute (it is then
// killed) or died of a signal.
int exitStatus(pid_t child) {
  for (int i = 0; i < 6000; ++i) {
    int status;
    if (::waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return -1;
}

// Gone, or a zombie that no one has reaped yet; false after a minute.
bool ends(pid_t pid) {
  for (int i = 0; i < 6000; ++i) {
    if (::kill(pid, 0) != 0 && errno == ESRCH)
      return true;
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name = stat.rfind(')');
    if (name != std::string::npos && stat.compare(name, 3, ") Z") == 0)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// `shellLine` run by a shell without job control, the session leader, in `work`: a run
// it starts is in the shell's process group. `terminal` names the session's controlling
// terminal, and its standard handles; none: a session without one.
pid_t startedByAShell(const TempDir& work, const char* shellLine, const std::string& terminal) {
  const pid_t shell = ::fork();
  if (shell == 0) {
    ::chdir(work.str().c_str());
    ::setenv("TAMBLO_DRIVES", (work.path() / "drives").c_str(), 1);
    ::unsetenv("COMSPEC");
    ::setsid();
    if (terminal.empty()) {
      ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
    } else {
      const int handle = ::open(terminal.c_str(), O_RDWR);
      ::ioctl(handle, TIOCSCTTY, 0);
      for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::dup2(handle, standard);
    }
    ::execl("/bin/sh", "sh", "-c", shellLine, kProgram.c_str(), nullptr);
    ::_exit(127);
  }
  return shell;
}

TEST(Signal, ReachesWhatTheCommandStartedWhenTheRunLeadsNoGroup) {
  // The command's shell starts a sleep and waits for it; only the run is signalled.
  TempDir work;
  writeFile(work.path() / "script.tmb",
            "[system_command]\nsleep 600 & echo $! > sleep.pid; wait\necho not reached\n");
  const pid_t shell =
      startedByAShell(work, "\"$0\" script.tmb > out.txt & echo $! > tamblo.pid; wait $!", "");
  const pid_t run = pidWrittenTo(work.path() / "tamblo.pid");
  const pid_t sleep = pidWrittenTo(work.path() / "sleep.pid");
  ASSERT_GT(run, 0);
  ASSERT_GT(sleep, 0);
  EXPECT_NE(::getpgid(run), run);  // the run does not lead its group
  ::kill(run, SIGTERM);
  EXPECT_EQ(exitStatus(shell), 143);
  EXPECT_EQ(readFile(work.path() / "out.txt"), "\nStopped by SIGTERM at line 2 of script.tmb.\n");
  EXPECT_TRUE(ends(sleep));
  ::kill(sleep, SIGKILL);
}

TEST(Signal, ACommandOnTheTerminalKeepsReadingItWhenTheRunLeadsNoGroup) {
  // In a group of its own the command would be stopped the moment it read the terminal.
  TempDir work;
  writeFile(work.path() / "script.tmb", "[system_command]\nread line; echo read: $line\n");
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ::grantpt(terminal);
  ::unlockpt(terminal);
  const pid_t shell =
      startedByAShell(work, "\"$0\" script.tmb; echo shell: $?", ::ptsname(terminal));
  ASSERT_EQ(::write(terminal, "typed\n", 6), 6);
  std::string output;
  for (int i = 0; i < 6000 && output.find("shell: 0") == std::string::npos; ++i) {
    // The pause waits for a key once the command has read its line.
    if (output.find("Press any key") != std::string::npos)
      ASSERT_EQ(::write(terminal, "k", 1), 1);
    char buffer[4096];
    ::fcntl(terminal, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
      output.append(buffer, static_cast<std::size_t>(n));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(output.find("read: typed"), std::string::npos) << output;
  EXPECT_NE(output.find("shell: 0"), std::string::npos) << output;
  EXPECT_EQ(exitStatus(shell), 0);
  ::close(terminal);
}

TEST(Signal, CtrlCAtThePauseGivesTheTerminalBack) {
  Started run("[system_command]\necho done\n", true);
  ASSERT_TRUE(run.waitFor("Press any key to continue . . . "));
  termios during;
  ASSERT_EQ(::tcgetattr(run.terminal(), &during), 0);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);  // one key, unseen, is awaited
  // Ctrl-C typed on the terminal: the terminal sends SIGINT to the run.
  ASSERT_EQ(::write(run.terminal(), "\x03", 1), 1);
  EXPECT_EQ(run.wait(), 0);  // the run was complete
  termios after;
  ASSERT_EQ(::tcgetattr(run.terminal(), &after), 0);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), ICANON | ECHO);
}

// Asked by the option or the environment, a run on a terminal ends at once, with neither
// the closing line nor the wait for a key (no key is ever typed here).
TEST(Pause, NoPauseEndsWithoutTheLineOrAKey) {
  for (const bool byEnvironment : {false, true}) {
    if (byEnvironment)
      ::setenv("TAMBLO_PAUSE", "never", 1);
    Started run("[system_command]\necho done\n", true, RLIM_INFINITY, "script.tmb",
                byEnvironment ? "--" : "--no-pause");
    ::unsetenv("TAMBLO_PAUSE");
    EXPECT_EQ(run.wait(), 0) << byEnvironment;
    EXPECT_NE(run.output().find("done"), std::string::npos) << run.output();
    EXPECT_EQ(run.output().find("Press any key"), std::string::npos) << run.output();
  }
}

// A check on a terminal colours its labels, unless NO_COLOR holds anything.
TEST(Colour, ATerminalIsColouredUnlessNoColourIsSet) {
  const std::string script = "[txt_content_replace]\na\nb\nsite\nout\nmissing.html\n";
  for (const char* noColour : {static_cast<const char*>(nullptr), "", "1"}) {
    if (noColour)
      ::setenv("NO_COLOR", noColour, 1);
    Started run(script, true, RLIM_INFINITY, "script.tmb", "--check");
    ::unsetenv("NO_COLOR");
    EXPECT_EQ(run.wait(), 1);
    const bool coloured = !noColour || !*noColour;
    EXPECT_NE(run.output().find(coloured ? "\x1b[1;31merror:\x1b[m open" : "6: error: open"),
              std::string::npos)
        << run.output();
  }
}

TEST(Limits, LinesLongerThanOneArgumentStillRun) {
  // The kernel takes no argument of 128 KiB or more; the shell is given such a line
  // another way.
  for (std::size_t size : {std::size_t{131071}, std::size_t{131072}, std::size_t{3000000}}) {
    std::string command = ": ";
    command.resize(size - std::string(" && echo ran").size(), 'x');
    command += " && echo ran";
    ASSERT_EQ(command.size(), size);
    Started run("[system_command]\n" + command + "\necho next\n", false);
    EXPECT_EQ(run.wait(), 0) << size;
    EXPECT_EQ(run.output(), "ran\nnext\nPress any key to continue . . . \n") << size;
  }
}

TEST(Limits, MemoryThatRunsOutIsReported) {
  // A line larger than the memory the run may have, in a file and in a device that
  // never ends its line.
  if (kAddressSanitizer)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
  Started fromFile("[system_command]\n" + std::string(100 * 1024 * 1024, 'x') + "\n", false,
                   rlim_t{64} * 1024 * 1024);
  EXPECT_EQ(fromFile.wait(), 1);
  EXPECT_EQ(fromFile.output(),
            "\nout of memory at line 2 of script.tmb.\nPress any key to continue . . . \n");
  Started fromDevice("", false, rlim_t{64} * 1024 * 1024, "/dev/zero");
  EXPECT_EQ(fromDevice.wait(), 1);
  EXPECT_EQ(fromDevice.output(),
            "\nout of memory at line 1 of /dev/zero.\nPress any key to continue . . . \n");
}

TEST(Limits, AnEndlessScriptLineIsRefused) {
  // Room for the longest line and little more: a line that grew past it would run out.
  if (kAddressSanitizer)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
  // On standard output in a check, on standard error beside a run's own line.
  const std::string kTooLong =
      "/dev/zero:1: error: the line is longer than 256 MiB: the script is read no further\n";
  const struct {
    const char* option;
    std::string output;
  } cases[] = {
      {nullptr, "line 1 of /dev/zero is longer than 256 MiB.\n" + kTooLong +
                    "Press any key to continue . . . \n"},
      {"--check", kTooLong},
      {"--diff", "line 1 of /dev/zero is longer than 256 MiB.\n" + kTooLong +
                     "0 files would change, 0 would be created, 0 commands not run.\n"},
  };
  for (const auto& c : cases) {
    const char* name = c.option ? c.option : "run";
    Started run("", false, rlim_t{400} * 1024 * 1024, "/dev/zero", c.option);
    EXPECT_EQ(run.wait(), 1) << name;
    EXPECT_EQ(run.output(), c.output) << name;
  }
}

}  // namespace
}  // namespace tamblo::test
