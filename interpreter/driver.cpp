#include "driver.h"

#include <array>
#include <iostream>
#include <string_view>

#include "command.h"
#include "console.h"
#include "host_path.h"
#include "operations.h"

namespace tamblo {

namespace {

void writeBanner() {
  const std::string rule = std::string(76, '_') + ' ';
  const std::array<std::string_view, 11> lines = {
      rule,
      "Tamblo v1.0 - A rational full txt replacement batch tool. ",
      "  Rewrites plain-text files by script: find and replace across whole trees,",
      "  transplants marked blocks of lines, copies files under new names",
      "  and runs command lines, one section after another.",
      "  Written and kept by the Tamblo developers.",
      "",
      "      Usage : Tamblo ScriptFile",
      " ScriptFile : you Script File that used to tell Tamblo what to work with.",
      rule,
      "",
  };
  for (std::string_view line : lines) {
    std::cout << line << '\n';
    std::cout.flush();
  }
}

// Reads `count` parameter lines into the given buffers, in order.
template <typename... Buffers>
bool readParameters(State& state, Buffers&... buffers) {
  return (readLine(state.scriptStream, buffers) && ...);
}

struct Section {
  OperationMode mode;
  bool (*operation)(State&);  // null: the driver runs the entry itself
  std::string_view failure;
};

const Section& sectionOf(OperationMode mode) {
  static const std::array<Section, 5> sections = {{
      {OperationMode::txt_content_replace, txt_content_replace, "\ntxt_content_replace error.\n"},
      {OperationMode::txt_content_replace_no_case, txt_content_replace,
       "\ntxt_content_replace_no_case error. \n"},
      {OperationMode::copy_file, copy_file, "\ncopy_file error.\n"},
      {OperationMode::txt_content_replace_txt, txt_content_replace_txt,
       "txt_content_replace_txt error.\n"},
      {OperationMode::system_command, nullptr, ""},
  }};
  return sections[static_cast<std::size_t>(mode)];
}

// Runs one entry line; false when it failed.
bool runEntry(State& state) {
  const Section& section = sectionOf(state.operationMode);
  const bool replacement = section.operation == txt_content_replace;
  if (!replacement)
    state.directoryNames.clear();
  bool done = true;
  if (!section.operation) {
    cmd::runLine(state.scriptLine);
  } else if (!section.operation(state)) {
    done = false;
  } else if (state.operationMode == OperationMode::txt_content_replace_txt) {
    cmd::run(cmd::Copy{kTransplantScratch, state.targetPath, false});
  }
  if (!replacement)
    state.directoryNames.clear();
  return done;
}

int finish(int status) {
  // Every run that got this far pauses, so that a console window opened just for it
  // stays until its output has been read.
  cmd::run(cmd::Pause{});
  return status;
}

}  // namespace

bool switchOperationMode(State& state) {
  const std::string& line = state.scriptLine;
  if (line == "[txt_content_replace]" || line == "[txt_content_replace_no_case]") {
    bool noCase = line == "[txt_content_replace_no_case]";
    state.operationMode =
        noCase ? OperationMode::txt_content_replace_no_case : OperationMode::txt_content_replace;
    if (!readParameters(state, state.findText, state.replaceText, state.sourcePath,
                        state.targetPath)) {
      return false;
    }
    state.ignoreCase = noCase;
    return true;
  }
  if (line == "[txt_content_replace_txt]") {
    state.operationMode = OperationMode::txt_content_replace_txt;
    return true;
  }
  if (line == "[system_command]") {
    state.operationMode = OperationMode::system_command;
    return true;
  }
  if (line == "[copy_file]") {
    if (!readParameters(state, state.sourcePath, state.targetPath))
      return false;
    state.operationMode = OperationMode::copy_file;
    return true;
  }
  return false;
}

int runTamblo(int argc, char** argv) {
  if (argc != 2) {
    writeBanner();
    cmd::run(cmd::Shell{"cmd.exe"});
    cmd::run(cmd::Shell{"command.exe"});
    return kExitUsage;
  }

  State state;
  const std::string scriptPath = argv[1];
  if (!state.scriptStream.open(hostPath(scriptPath))) {
    std::cout << "open " << scriptPath << " failed.\n";
    std::cout.flush();
    return finish(kExitFailure);
  }

  while (readLine(state.scriptStream, state.scriptLine)) {
    if (!state.scriptLine.empty() && state.scriptLine[0] == '[') {
      if (!switchOperationMode(state)) {
        std::cout << "\nSwitch operation mode error, check you script file.\n";
        return finish(kExitFailure);
      }
      continue;
    }
    if (!runEntry(state)) {
      std::cout << sectionOf(state.operationMode).failure;
      return finish(kExitFailure);
    }
  }
  // A script that could not be read to its end did not run completely.
  if (state.scriptStream.failed()) {
    std::cout << "read " << scriptPath << " failed.\n";
    return finish(kExitFailure);
  }
  return finish(kExitComplete);
}

}  // namespace tamblo
