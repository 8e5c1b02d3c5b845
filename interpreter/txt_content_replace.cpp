#include <algorithm>
#include <string>
#include <string_view>

#include "file_replacement.h"
#include "operations.h"

namespace tamblo {

std::string_view replacementEntryName(const State& state) {
  std::string_view entry = state.scriptLine;
  entry.remove_prefix(std::min(entry.find_first_not_of(" \t"), entry.size()));
  return entry;
}

FileReplacement fileReplacementOf(State& state, std::string_view name) {
  return FileReplacement{state.sourcePath + '\\' + std::string(name),
                         state.targetPath + '\\' + std::string(name),
                         state.findText,
                         state.replaceText,
                         state.ignoreCase,
                         fileLineEnds(state),
                         writtenFiles(state),
                         checkFindings(state),
                         state.fileThreads};
}

bool txt_content_replace(State& state) {
  const std::string_view name = replacementEntryName(state);
  if (name.empty())
    return true;
  const FileReplacement job = fileReplacementOf(state, name);
  Failure failure;
  return replaceFile(job, state.hostPaths, &failure) ||
         failEntry(state, failure.message, failure.reason);
}

}  // namespace tamblo
