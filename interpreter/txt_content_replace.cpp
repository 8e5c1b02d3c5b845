#include <algorithm>
#include <string>
#include <string_view>

#include "file_replacement.h"
#include "operations.h"

namespace tamblo {

bool txt_content_replace(State& state) {
  std::string_view entry = state.scriptLine;
  entry.remove_prefix(std::min(entry.find_first_not_of(" \t"), entry.size()));
  if (entry.empty())
    return true;
  const std::string name(entry);
  const FileReplacement job{state.sourcePath + '\\' + name,
                            state.targetPath + '\\' + name,
                            state.findText,
                            state.replaceText,
                            state.ignoreCase,
                            fileLineEnds(state),
                            writtenFiles(state),
                            checkFindings(state)};
  Failure failure;
  return replaceFile(job, state.hostPaths, &failure) ||
         failEntry(state, failure.message, failure.reason);
}

}  // namespace tamblo
