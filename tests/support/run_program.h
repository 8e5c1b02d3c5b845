// Runs a built program the way a user would: in a directory, with extra environment
// variables, with given bytes on its standard input, its standard output and error
// captured.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tamblo::test {

struct ProgramRun {
  int status = -1;     // exit status, or -1 when the program could not run or was killed
  std::string output;  // standard output, byte for byte
  std::string errors;  // standard error, byte for byte
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// `environment` entries are set (an empty value removes the variable) on top of ours.
ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& workDir, const Environment& environment,
                      const std::string& input);

}  // namespace tamblo::test
