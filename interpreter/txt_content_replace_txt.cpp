#include <cerrno>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "descriptor.h"
#include "directory.h"
#include "host_path.h"
#include "interruption.h"
#include "operations.h"
#include "range_copier.h"
#include "read_line.h"
#include "shown.h"
#include "target_scan.h"

namespace tamblo {

namespace {

// A line holds a marker when the marker occurs anywhere in it; only the text before a
// NUL byte counts, as a marker itself can never hold one.
bool holds(std::string_view line, std::string_view marker) {
  std::size_t at = line.find(marker);
  return at != std::string_view::npos && line.substr(0, at).find('\0') == std::string_view::npos;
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
  // Ends a last line written without a line end, before bytes written past the writer.
  void endLine() { endOpenLine(); }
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
bool readToEnd(State& state, const Input& input) {
  return !input.file.failed() || failEntry(state, "read " + shown(input.path) + " failed.");
}

// A new scratch file rather than the old one emptied: some file systems write out a file
// emptied and rewritten as soon as it is closed, which a scratch file never needs.
Descriptor newScratchFile(FileSystem& files, const std::string& path, Outcome* why = nullptr) {
  (void)removeFile(files, path);  // what stays is replaced by the new file
  return createForWriting(files, path, why);
}

// A source or target that could not be opened, for the reason `error`.
bool openFailed(State& state, const std::string& path, int error) {
  return failEntry(state, "open " + shown(path) + " failed.",
                   "open " + shown(path) + " failed: " + readingCause(state.files, path, error));
}

bool scratchWriteFailed(State& state) {
  return failEntry(state, std::string("write ") + kTransplantScratch + " failed.");
}

// The block between the source's markers, written to the scratch file through `scratch`;
// false, with the failure, when the source's begin marker is missing or it cannot be read.
bool writeBlock(State& state, Input& source, std::string_view endMarker, Scratch& scratch) {
  std::string& line = state.scriptLine;
  bool ended = false;
  if (!seek(source.file, state.findText, line, ended, nullptr)) {
    if (!readToEnd(state, source))
      return false;
    return failEntry(state, "begin marker " + quoted(state.findText) + " not found in " +
                                shown(source.path) + ".");
  }
  // A block without its end marker runs to the end of the source.
  seek(source.file, endMarker, line, ended, &scratch);
  return readToEnd(state, source);
}

// The transplant with the target's head and tail copied as they stand, by the kernel
// where it can: only the block passes through the text layers.
bool transplantStretches(State& state, Input& source, std::string_view endMarker,
                         const TargetStretches& stretches, int target, Scratch& scratch,
                         int scratchFile, RangeCopier& head) {
  if (head.finish(stretches.headEnd) != 0)
    return interrupted() ? false : scratchWriteFailed(state);
  if (!writeBlock(state, source, endMarker, scratch))
    return false;
  scratch.endLine();
  if (!scratch.file().flush())
    return scratchWriteFailed(state);
  if (!copyByteRange(target, stretches.tailStart, stretches.tailEnd - stretches.tailStart,
                     scratchFile)) {
    return interrupted() ? false : scratchWriteFailed(state);
  }
  if (stretches.tailNeedsLineEnd)
    scratch.write("\n");
  if (interrupted())
    return false;
  if (!scratch.file().close())
    return scratchWriteFailed(state);
  return true;
}

// The entry: its first line and five more, each taken as it stands.
struct Entry {
  std::size_t first;  // the script line of the source's begin marker
  std::string sourceEndMarker;
  std::string targetEndMarker;
};

bool readEntry(State& state, Entry& entry) {
  state.findText = state.scriptLine;
  if (!readScriptLine(state, entry.sourceEndMarker) || !readScriptLine(state, state.sourcePath) ||
      !readScriptLine(state, state.replaceText) || !readScriptLine(state, entry.targetEndMarker) ||
      !readScriptLine(state, state.targetPath)) {
    // A line too long to read is said by whoever reads the script.
    if (state.scriptStream.lineTooLong())
      return false;
    return failEntry(state, "the script ends inside a txt_content_replace_txt entry.");
  }
  return true;
}

// The source or target, its failure told at the entry's line that names it.
bool openInput(State& state, Input& input, std::size_t line) {
  if (input.file.open(state.files, state.hostPaths.find(input.path)))
    return true;
  state.failureLine = line;
  return openFailed(state, input.path, input.file.openError());
}

// Its directory is made the first time, not looked at again for every entry.
Descriptor openScratchFile(State& state, std::string& scratchFile) {
  Outcome why;
  Descriptor scratch = newScratchFile(state.files, scratchFile, &why);
  if (!scratch.isOpen() && why.error == ENOENT) {
    (void)makeDirectories(state.files, hostPath(state.files, kScratchDirectory));
    scratchFile = hostPath(state.files, kTransplantScratch);
    scratch = newScratchFile(state.files, scratchFile);
  }
  return scratch;
}

// The transplant by the target's stretches, found by reads at given offsets; none when the
// target must be read line by line after all, from its start.
std::optional<bool> transplantScanned(State& state, const Entry& entry, Input& source,
                                      Input& target, Scratch& scratch,
                                      const std::string& scratchFile, std::size_t scanBlock) {
  const int scratchOut = scratch.file().descriptor();
  // The head goes into the scratch file while the rest of the target is scanned.
  RangeCopier head(target.file.descriptor(), scratchOut);
  if (const std::optional<TargetStretches> stretches =
          scanTarget(target.file.descriptor(), state.replaceText, entry.targetEndMarker,
                     scratch.file().lineEnds(), scanBlock,
                     [&head](std::int64_t size) { head.extend(size); })) {
    return transplantStretches(state, source, entry.sourceEndMarker, *stretches,
                               target.file.descriptor(), scratch, scratchOut, head);
  }
  head.abandon();
  // The line by line transplant writes the scratch file from its start.
  if (head.begun()) {
    scratch.file().attach(newScratchFile(state.files, scratchFile));
    if (!scratch.file().isOpen())
      return failEntry(state, std::string("open ") + kTransplantScratch + " failed.");
  }
  return std::nullopt;
}

// File lines pass through `scriptLine`, the shared work space. A block or an old block
// that never shows fails the entry: the copy-back would drop target lines.
bool transplantLines(State& state, const Entry& entry, Input& source, Input& target,
                     Scratch& scratch) {
  std::string& line = state.scriptLine;
  bool ended = false;
  if (seek(target.file, state.replaceText, line, ended, &scratch)) {
    scratch.writeLine(line, ended);
    if (!writeBlock(state, source, entry.sourceEndMarker, scratch))
      return false;
    if (!seek(target.file, entry.targetEndMarker, line, ended, nullptr)) {
      if (!readToEnd(state, target))
        return false;
      state.failureLine = entry.first + 4;
      return failEntry(state, "end marker " + quoted(entry.targetEndMarker) + " not found in " +
                                  shown(target.path) + " after its begin marker " +
                                  quoted(state.replaceText) + ".");
    }
    scratch.writeLine(line, ended);
    copyRest(target.file, scratch);
  } else if (!target.file.failed() && !interrupted()) {
    state.failureLine = entry.first + 3;
    state.warnings.push_back("target begin marker " + quoted(state.replaceText) + " not found in " +
                             shown(target.path) + ": the target stays as it is");
  }
  if (!readToEnd(state, target) || interrupted())
    return false;
  if (!scratch.file().close())
    return scratchWriteFailed(state);
  return true;
}

}  // namespace

bool txt_content_replace_txt(State& state) {
  return txt_content_replace_txt(state, kTargetScanBlock);
}

bool txt_content_replace_txt(State& state, std::size_t scanBlock) {
  Entry entry{state.scriptLineNumber, {}, {}};
  if (!readEntry(state, entry))
    return false;
  if (!reachable(state, state.sourcePath, entry.first + 2) ||
      !reachable(state, state.targetPath, entry.first + 5))
    return false;
  const LineEnds ends = fileLineEnds(state);
  Input source{state.sourcePath, TextReader(ends)};
  if (!openInput(state, source, entry.first + 2))
    return false;
  Scratch scratch(ends);
  std::string scratchFile = hostPath(state.files, kTransplantScratch);
  Descriptor scratchDescriptor = openScratchFile(state, scratchFile);
  if (!scratchDescriptor.isOpen()) {
    return failEntry(state, std::string("open ") + kTransplantScratch + " failed.");
  }
  scratch.file().attach(std::move(scratchDescriptor));
  Input target{state.targetPath, TextReader(ends)};
  if (!openInput(state, target, entry.first + 5))
    return false;
  if (scanBlock > 0) {
    if (const std::optional<bool> done =
            transplantScanned(state, entry, source, target, scratch, scratchFile, scanBlock))
      return *done;
  }
  return transplantLines(state, entry, source, target, scratch);
}

}  // namespace tamblo
