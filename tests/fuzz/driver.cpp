// Whole scripts through the driver, in a sandbox: drives and the current directory in a
// scratch directory, standard input empty, "[system_command]" lines handed to a program
// that does nothing, and the running thread confined by the kernel to writing beneath the
// scratch directory and the fuzzer's artifact directory. Checks that every run ends with
// the status of a run, and that nothing turns up in the artifact directory.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver.h"
#include "fuzz_support.h"
#include "sandbox.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace tamblo;

constexpr rlim_t kLargestFile = 4 << 20;

fs::path startDirectory;
fs::path artifactDirectory;

// Crash reports are written from the confined thread while it is in the sandbox's
// directory: they need an absolute place it may write to.
void setArtifactDirectory(int* argc, char*** argv) {
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  const std::string flag = "-artifact_prefix=";
  std::string prefix = startDirectory.string() + '/';
  for (int i = 0; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    if (arg.rfind(flag, 0) == 0) {
      prefix = fs::absolute(arg.substr(flag.size())).string();
      continue;
    }
    args.push_back(arg);
  }
  args.push_back(flag + prefix);
  artifactDirectory = prefix.back() == '/' ? fs::path(prefix) : fs::path(prefix).parent_path();
  fs::create_directories(artifactDirectory);
  for (std::string& arg : args)
    pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(args.size());
  *argv = pointers.data();
}

std::set<std::string> entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

const test::TempDir& sandbox() {
  static const test::TempDir dir;
  return dir;
}

void redirect(int fd, int flags) {
  const int null = ::open("/dev/null", flags);
  ::dup2(null, fd);
  ::close(null);
}

// A few files for the scripts to find: names in both cases, a subdirectory.
void makeFiles(const fs::path& root) {
  fs::remove_all(root / "drives");
  fs::remove_all(root / "work");
  fs::create_directories(root / "drives/d/Sub");
  fs::create_directories(root / "work");
  test::writeFile(root / "drives/d/a.txt", "alpha\r\nbeta\r\n// begin\r\nold\r\n// end\r\n");
  test::writeFile(root / "drives/d/Sub/B.TXT", "// begin\nnew\n// end\n");
  test::writeFile(root / "work/local.txt", "local\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startDirectory = fs::current_path();
  setArtifactDirectory(argc, argv);
  const fs::path root = sandbox().path();
  ::setenv("TAMBLO_DRIVES", (root / "drives").c_str(), 1);
  // The command interpreter's stand-in takes "/c LINE" and does nothing with it.
  ::setenv("COMSPEC", "/bin/true", 1);
  redirect(STDIN_FILENO, O_RDONLY);
  redirect(STDOUT_FILENO, O_WRONLY);
  // A script that replaces a text by a longer one in place, entry after entry, grows its
  // file without end: writes past this size fail instead, as on a full disk.
  const rlimit fileSize{kLargestFile, kLargestFile};
  ::setrlimit(RLIMIT_FSIZE, &fileSize);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path root = sandbox().path();
  // Set here since the fuzzer catches the signal once started: a write past the limit
  // is to fail, not to end the run.
  std::signal(SIGXFSZ, SIG_IGN);
  makeFiles(root);
  test::writeFile(root / "work/script.tmb",
                  std::string_view(reinterpret_cast<const char*>(data), size));
  const std::set<std::string> before = entries(artifactDirectory);

  int status = -1;
  bool confined = false;
  fs::current_path(root / "work");
  std::thread run([&] {
    confined = fuzz::confineThread({root, artifactDirectory});
    if (!confined)
      return;
    char program[] = "tamblo";
    char script[] = "script.tmb";
    char* args[] = {program, script, nullptr};
    status = runTamblo(2, args);
  });
  run.join();
  fs::current_path(startDirectory);

  fuzz::expect(confined, "the kernel confines the run (Landlock)");
  fuzz::expect(status == kExitComplete || status == kExitFailure,
               "a run with a script ends complete or failed");
  fuzz::expect(entries(artifactDirectory) == before, "nothing appears beside the artifacts");
  return 0;
}
