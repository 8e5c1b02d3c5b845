/*
 * Gives tests scratch directories, temporary environment changes and whole-file reads and writes.
 * Directories and variables are undone by destructors, so a test that throws still cleans up.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace tamblo::test {

namespace fs = std::filesystem;

std::string numberedText(std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i)
    text += std::to_string(i) + ' ';
  // Cuts the overshoot, perhaps inside a number: size 5 builds "0 1 2 " and drops the last blank.
  text.resize(size);
  return text;
}

TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("tamblo-test-" + std::to_string(random()));
    // False means the name is already taken, so another number is tried; other failures throw.
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) {
    had_ = true;
    // Copied before the change below, which may invalidate the pointer from getenv.
    old_ = old;
  }
#ifdef _WIN32
  _putenv_s(name_.c_str(), value.c_str());
#else
  setenv(name_.c_str(), value.c_str(), 1);
#endif
}

ScopedEnv::~ScopedEnv() {
#ifdef _WIN32
  // On Windows an empty value removes the variable.
  _putenv_s(name_.c_str(), had_ ? old_.c_str() : "");
#else
  if (had_) {
    setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
#endif
}

std::string readFile(const fs::path& path) {
  // Binary mode keeps line endings untouched; a file that cannot be opened reads as empty.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::size_t entryCount(const fs::path& dir) {
  // Subdirectories count as one entry each, without their contents.
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
}

}  // namespace tamblo::test
