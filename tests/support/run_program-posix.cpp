#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "run_program.h"
#include "temp_dir.h"

namespace tamblo::test {

namespace {

// A descriptor closed with its owner.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace

ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& workDir, const Environment& environment,
                      const std::string& input) {
  // The input goes through a file so that a program that never reads it cannot block us.
  TempDir scratch;
  writeFile(scratch.path() / "stdin", input);
  Fd in(::open((scratch.path() / "stdin").c_str(), O_RDONLY | O_CLOEXEC));
  // Standard error goes to a file too: read after the end, it cannot block the program.
  const std::filesystem::path errorsFile = scratch.path() / "stderr";
  Fd errors(::open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  int pipeFds[2];
  if (in.get() < 0 || errors.get() < 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0)
    return {};
  Fd readEnd(pipeFds[0]);
  Fd writeEnd(pipeFds[1]);

  std::vector<std::string> argStrings{program.string()};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(argStrings.size() + 1);
  for (std::string& arg : argStrings)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0)
    return {};
  if (pid == 0) {
    // Child: only async-signal-safe calls from here, plus setenv before exec.
    for (const auto& [name, value] : environment) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    if (::chdir(workDir.c_str()) != 0 || ::dup2(in.get(), STDIN_FILENO) < 0 ||
        ::dup2(writeEnd.get(), STDOUT_FILENO) < 0 || ::dup2(errors.get(), STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  writeEnd.reset();

  ProgramRun run;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return run;
  }
  if (WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  run.errors = readFile(errorsFile);
  return run;
}

}  // namespace tamblo::test
