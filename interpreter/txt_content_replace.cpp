#include <iostream>
#include <optional>

#include "directory.h"
#include "file_stamp.h"
#include "host_path.h"
#include "matcher.h"
#include "operations.h"
#include "replace_file.h"

namespace tamblo {

namespace {

// Requests each directory above the file, shortest first; the outcomes do not matter,
// since a directory still missing makes the target's open fail.
void requestDirectories(const std::string& path) {
  for (std::size_t at = path.find_first_of("\\/"); at != std::string::npos;
       at = path.find_first_of("\\/", at + 1)) {
    if (at > 0)
      makeDirectory(hostPath(path.substr(0, at)));
  }
}

// Ends the console line of this call.
bool report(std::string_view message, bool result) {
  std::cout << message << '\n';
  std::cout.flush();
  return result;
}

}  // namespace

bool txt_content_replace(State& state) {
  std::string_view entry = state.scriptLine;
  entry.remove_prefix(std::min(entry.find_first_not_of(" \t"), entry.size()));
  if (entry.empty())
    return true;
  const std::string name(entry);

  const std::string source = state.sourcePath + '\\' + name;
  const std::string sourceFile = hostPath(source);
  TextReader reader;
  if (!reader.open(sourceFile))
    return report("open " + source + " failed.", false);
  std::cout << source << ' ';

  if (state.findText.empty()) {
    return report("the text you want to replace can't be NULL.", false);
  }

  const std::string target = state.targetPath + '\\' + name;
  // Most targets go into directories that exist; the others are made, level by level,
  // when the first try finds them missing.
  std::optional<ReplacementFile> output(std::in_place, hostPath(target));
  if (!output->open()) {
    requestDirectories(target);
    output.emplace(hostPath(target));
    if (!output->open())
      return report("open " + target + " failed.", false);
  }

  const std::optional<FileStamp> before = reader.openedStamp();
  TextWriter& writer = output->writer();
  StreamReplacer replacer(state.findText, state.replaceText, state.ignoreCase,
                          [&writer](std::string_view text) { writer.write(text); });
  for (std::string_view block = reader.block(); !block.empty(); block = reader.block()) {
    replacer.feed(block);
  }
  replacer.finish();
  const bool readWhole = !reader.failed();
  const std::optional<FileStamp> after = fileStamp(reader.file());
  reader.close();

  // A source that changed under us, or could not be read to its end, gave a target
  // that is not what the script asked for: keep the old one.
  if (!readWhole || !before || after != before) {
    return report("Replace error, sorry.", false);
  }
  if (!output->commit())
    return report("write " + target + " failed.", false);
  return report("to " + target + " successed!", true);
}

}  // namespace tamblo
