#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "directory.h"
#include "host_path.h"
#include "interruption.h"
#include "operations.h"
#include "shown.h"

namespace tamblo {

namespace {

// A line holds a marker when the marker occurs anywhere in it; only the text before a
// NUL byte counts, as a marker itself can never hold one.
bool holds(std::string_view line, std::string_view marker) {
  std::size_t at = line.find(marker);
  return at != std::string_view::npos && line.substr(0, at).find('\0') == std::string_view::npos;
}

// A run asked to stop fails its entry without a message of its own: the driver says
// where it stopped.
bool fail(std::string_view message) {
  if (interrupted())
    return false;
  std::cout << message << '\n';
  std::cout.flush();
  return false;
}

std::string inQuotes(std::string_view text) {
  std::string out(1, '"');
  out += shown(text);
  out += '"';
  return out;
}

// The scratch file. With CR LF every line ends in one, a last line without a line end
// included; kept line ends stay as they were, so a file's last line may go without one,
// until a line written after it (a block from a source that has none) gives it an LF.
class Scratch {
 public:
  explicit Scratch(LineEnds ends) : file_(ends) {}
  TextWriter& file() { return file_; }

  // Text of whole lines, or the rest of a file.
  void write(std::string_view text) {
    if (text.empty())
      return;
    endOpenLine();
    file_.write(text);
  }
  // A line read alone; `ended` when an LF followed it.
  void writeLine(std::string_view line, bool ended) {
    endOpenLine();
    if (ended || file_.lineEnds() == LineEnds::crlf) {
      file_.writeLine(line);
    } else {
      file_.write(line);
      lineOpen_ = true;
    }
  }

 private:
  void endOpenLine() {
    if (lineOpen_)
      file_.write("\n");
    lineOpen_ = false;
  }

  TextWriter file_;
  bool lineOpen_ = false;
};

// The rest of a file: with CR LF, line ends written as every line's are, a last line
// without one included; kept line ends as they are.
void copyRest(TextReader& file, Scratch& scratch) {
  char last = '\n';
  for (std::string_view block = file.block(); !block.empty() && !interrupted();
       block = file.block()) {
    scratch.write(block);
    last = block.back();
  }
  if (last != '\n' && scratch.file().lineEnds() == LineEnds::crlf)
    scratch.write("\n");
}

// Reads `file` up to the next line that holds `marker` and leaves that line in `line`,
// `ended` when an LF followed it; the lines passed over go to `passed` when given. False
// at the end of the file. File lines are carried whole: no length limit and NUL bytes
// kept, unlike script lines.
bool seek(TextReader& file, std::string_view marker, std::string& line, bool& ended,
          Scratch* passed) {
  while (!interrupted()) {
    // Whole lines of the buffered text that cannot hold the marker are passed in one
    // piece; the line where it may be, or one that goes on past the buffer, is read alone.
    std::string_view text = file.peek();
    if (text.empty())
      return false;
    std::size_t at = text.find(marker);
    std::size_t lineStart = at == std::string_view::npos ? text.size() : at;
    std::size_t lf = text.rfind('\n', lineStart == 0 ? 0 : lineStart - 1);
    std::size_t pass = lineStart == 0 || lf == std::string_view::npos ? 0 : lf + 1;
    if (passed)
      passed->write(text.substr(0, pass));
    file.consume(pass);

    line.clear();
    if (!file.readLine(line, &ended))
      return false;
    if (holds(line, marker))
      return true;
    if (passed)
      passed->writeLine(line, ended);
  }
  return false;
}

struct Input {
  const std::string& path;
  TextReader file;
};

// A read error is no end of the file: the rest of it would be lost.
bool readToEnd(const Input& input) {
  return !input.file.failed() || fail("read " + shown(input.path) + " failed.");
}

}  // namespace

bool txt_content_replace_txt(State& state) {
  // The entry: this line and five more, each taken as it stands.
  state.findText = state.scriptLine;
  std::string sourceEndMarker, targetEndMarker;
  if (!readScriptLine(state, sourceEndMarker) || !readScriptLine(state, state.sourcePath) ||
      !readScriptLine(state, state.replaceText) || !readScriptLine(state, targetEndMarker) ||
      !readScriptLine(state, state.targetPath)) {
    return fail("the script ends inside a txt_content_replace_txt entry.");
  }

  const LineEnds ends = fileLineEnds(state);
  Input source{state.sourcePath, TextReader(ends)};
  if (!source.file.open(hostPath(source.path)))
    return fail("open " + shown(source.path) + " failed.");
  Scratch scratch(ends);
  makeDirectories(hostPath(kScratchDirectory));
  // A new scratch file rather than the old one emptied: some file systems write out a
  // file emptied and rewritten as soon as it is closed, which a scratch file never needs.
  const std::string scratchFile = hostPath(kTransplantScratch);
  std::error_code ec;
  std::filesystem::remove(scratchFile, ec);
  if (!scratch.file().open(scratchFile)) {
    return fail(std::string("open ") + kTransplantScratch + " failed.");
  }
  Input target{state.targetPath, TextReader(ends)};
  if (!target.file.open(hostPath(target.path)))
    return fail("open " + shown(target.path) + " failed.");

  // File lines pass through `scriptLine`, the shared work space. A block or an old
  // block that never shows fails the entry: the copy-back would drop target lines.
  std::string& line = state.scriptLine;
  bool ended = false;
  if (seek(target.file, state.replaceText, line, ended, &scratch)) {
    scratch.writeLine(line, ended);
    if (!seek(source.file, state.findText, line, ended, nullptr)) {
      if (!readToEnd(source))
        return false;
      return fail("begin marker " + inQuotes(state.findText) + " not found in " +
                  shown(source.path) + ".");
    }
    // A block without its end marker runs to the end of the source.
    seek(source.file, sourceEndMarker, line, ended, &scratch);
    if (!readToEnd(source))
      return false;
    if (!seek(target.file, targetEndMarker, line, ended, nullptr)) {
      if (!readToEnd(target))
        return false;
      return fail("end marker " + inQuotes(targetEndMarker) + " not found in " +
                  shown(target.path) + " after its begin marker " + inQuotes(state.replaceText) +
                  ".");
    }
    scratch.writeLine(line, ended);
    copyRest(target.file, scratch);
  }
  if (!readToEnd(target) || interrupted())
    return false;
  if (!scratch.file().close())
    return fail(std::string("write ") + kTransplantScratch + " failed.");
  return true;
}

}  // namespace tamblo
