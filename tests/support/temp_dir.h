// Scratch directories and small file helpers for tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tamblo::test {

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);
// `size` bytes of the numbers from 0 on, each followed by a blank: no stretch repeats.
std::string numberedText(std::size_t size);
// How many entries a directory holds.
std::size_t entryCount(const std::filesystem::path& dir);

}  // namespace tamblo::test
