#include <windows.h>

#include <algorithm>
#include <cctype>

#include "run_program.h"
#include "temp_dir.h"

namespace tamblo::test {

namespace {

// A handle closed with its owner.
class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  void reset() {
    if (handle_ && handle_ != INVALID_HANDLE_VALUE)
      ::CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_;
};

// One argument quoted so that the C runtime's command-line parser gives it back as is.
std::string quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
    return arg;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes double only before a quote, which is escaped itself.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Our environment with the given changes, as the block CreateProcess takes. Names are
// compared regardless of case, as Windows does.
std::string environmentBlock(const Environment& changes) {
  std::vector<std::string> entries;
  if (char* strings = ::GetEnvironmentStringsA()) {
    for (const char* entry = strings; *entry; entry += std::string_view(entry).size() + 1) {
      entries.emplace_back(entry);
    }
    ::FreeEnvironmentStringsA(strings);
  }
  for (const auto& [name, value] : changes) {
    std::string key = upper(name) + "=";
    // Entries such as "=C:=C:\dir" begin with '='; a name never matches them.
    std::erase_if(entries, [&](const std::string& entry) {
      return entry.size() > 1 && upper(entry.substr(0, key.size())) == key;
    });
    if (!value.empty())
      entries.push_back(name + "=" + value);
  }
  std::string block;
  for (const std::string& entry : entries)
    block += entry + '\0';
  return block + '\0';
}

}  // namespace

ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& workDir, const Environment& environment,
                      const std::string& input) {
  // The input goes through a file so that a program that never reads it cannot block us.
  TempDir scratch;
  writeFile(scratch.path() / "stdin", input);

  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle in(::CreateFileA((scratch.path() / "stdin").string().c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  // Standard error goes to a file too: read after the end, it cannot block the program.
  const std::filesystem::path errorsFile = scratch.path() / "stderr";
  Handle errors(::CreateFileA(errorsFile.string().c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  Handle readEnd, writeEnd;
  if (in.get() == INVALID_HANDLE_VALUE || errors.get() == INVALID_HANDLE_VALUE ||
      !::CreatePipe(readEnd.out(), writeEnd.out(), nullptr, 0) ||
      !::SetHandleInformation(writeEnd.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    return {};
  }

  std::string commandLine = quoted(program.string());
  for (const std::string& arg : args)
    commandLine += " " + quoted(arg);
  std::string block = environmentBlock(environment);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = writeEnd.get();
  startup.hStdError = errors.get();
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(program.string().c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                        block.data(), workDir.string().c_str(), &startup, &process)) {
    return {};
  }
  Handle child(process.hProcess);
  Handle thread(process.hThread);
  // Only the child may hold the write end now, so the pipe ends when it does.
  writeEnd.reset();

  ProgramRun run;
  char buffer[4096];
  DWORD n;
  while (::ReadFile(readEnd.get(), buffer, sizeof buffer, &n, nullptr) && n > 0) {
    run.output.append(buffer, n);
  }
  DWORD code;
  if (::WaitForSingleObject(child.get(), INFINITE) == WAIT_OBJECT_0 &&
      ::GetExitCodeProcess(child.get(), &code)) {
    run.status = static_cast<int>(code);
  }
  errors.reset();
  run.errors = readFile(errorsFile);
  return run;
}

}  // namespace tamblo::test
