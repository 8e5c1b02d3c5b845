// What the fuzz targets share: scratch files, the layout of their inputs and failing with
// a readable message.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tamblo::fuzz {

// A fresh directory under $TMPDIR (else /tmp), removed with everything in it when dropped.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string readFile(const std::filesystem::path& path);

// The input cut at its first `count - 1` unit separators (0x1F) into `count` fields;
// fields the input does not reach are empty. Seeds stay readable text this way.
std::vector<std::string_view> fields(std::string_view input, std::size_t count);

// The text as a TextWriter writes it: every LF as CR LF.
std::string widened(std::string_view text);

// Reports a mismatch with both sides shown escaped, and aborts so that the fuzzer keeps
// the input.
void expectEqual(std::string_view actual, std::string_view expected, std::string_view what);
void expect(bool holds, std::string_view what);

}  // namespace tamblo::fuzz
