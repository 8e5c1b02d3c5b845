// The block transplant against a model of its rule, on lines of the decoded texts: the
// target's lines up to and with the first that holds the target's begin marker, then the
// source's lines between the line that holds its begin marker and the next that holds its
// end marker (or the end), then the target's lines from the next that holds its end marker
// on; every line written with CR LF. With kept line ends the texts are not decoded and
// each line keeps its own LF, or its lack of one where it ends the scratch file. A line
// holds a marker when the marker occurs before any NUL byte. Without a target begin marker
// the target is written as it is; a missing source begin marker or target end marker
// fails the entry.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "file_system.h"
#include "fuzz_support.h"
#include "operations.h"
#include "temp_dir.h"

namespace {

using namespace tamblo;

struct Line {
  std::string text;
  bool ended;  // an LF followed it
};

std::vector<Line> lines(std::string_view raw, bool kept) {
  std::string text;
  if (kept) {
    text = raw;
  } else {
    raw = raw.substr(0, raw.find('\x1a'));
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n'))
        text += raw[i];
    }
  }
  std::vector<Line> out;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t lf = std::min(text.find('\n', begin), text.size());
    out.push_back({text.substr(begin, lf - begin), lf < text.size()});
    begin = lf + 1;
  }
  return out;
}

bool holds(const Line& line, const std::string& marker) {
  return line.text.substr(0, line.text.find('\0')).find(marker) != std::string::npos;
}

// The first line from `from` on that holds `marker`, or the number of lines.
std::size_t seek(const std::vector<Line>& lines, std::size_t from, const std::string& marker) {
  while (from < lines.size() && !holds(lines[from], marker))
    ++from;
  return from;
}

// The scratch file's content, or none when the entry fails.
std::optional<std::string> transplant(const std::vector<Line>& source,
                                      const std::vector<Line>& target,
                                      const std::string (&markers)[4], bool kept) {
  const std::string &sourceBegin = markers[0], &sourceEnd = markers[1];
  const std::string &targetBegin = markers[2], &targetEnd = markers[3];
  std::vector<Line> out;
  const std::size_t begin = seek(target, 0, targetBegin);
  out.insert(out.end(), target.begin(), target.begin() + std::min(begin + 1, target.size()));
  if (begin < target.size()) {
    const std::size_t from = seek(source, 0, sourceBegin);
    if (from == source.size())
      return std::nullopt;
    const std::size_t to = seek(source, from + 1, sourceEnd);
    out.insert(out.end(), source.begin() + from + 1, source.begin() + to);
    const std::size_t end = seek(target, begin + 1, targetEnd);
    if (end == target.size())
      return std::nullopt;
    out.insert(out.end(), target.begin() + end, target.end());
  }
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    text += out[i].text;
    if (!kept)
      text += "\r\n";
    else if (out[i].ended || i + 1 < out.size())
      text += '\n';
  }
  return text;
}

// A marker as a script line brings it: no line end, nothing from a NUL on.
std::string scriptLine(std::string_view field) {
  std::string line;
  for (const char c : field.substr(0, field.find('\0'))) {
    if (c != '\r' && c != '\n' && c != '\x1a')
      line += c;
  }
  return line;
}

const test::TempDir& scratch() {
  static const test::TempDir dir;
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("TAMBLO_DRIVES", (scratch().path() / "drives").c_str(), 1);
  // The entry's messages are not what is checked here.
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, STDOUT_FILENO);
  ::close(null);
  return 0;
}

// Input: an options byte (bit 0: the source is the target; bit 1: line ends kept), then the
// source's begin and end markers, the target's begin and end markers, the source and the target,
// apart by 0x1F.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const bool sameFile = (data[0] & 1) != 0;
  const bool kept = (data[0] & 2) != 0;
  const std::vector<std::string_view> texts =
      fuzz::fields(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 6);
  const std::string markers[4] = {scriptLine(texts[0]), scriptLine(texts[1]), scriptLine(texts[2]),
                                  scriptLine(texts[3])};
  const std::string_view source = texts[4], target = sameFile ? texts[4] : texts[5];

  const test::TempDir& dir = scratch();
  std::filesystem::create_directories(dir.path() / "drives/d");
  test::writeFile(dir.path() / "drives/d/src.txt", source);
  if (!sameFile)
    test::writeFile(dir.path() / "drives/d/dst.txt", target);
  const char* targetPath = sameFile ? "d:\\src.txt" : "d:\\dst.txt";
  test::writeFile(dir.path() / "script", markers[1] + "\nd:\\src.txt\n" + markers[2] + "\n" +
                                             markers[3] + "\n" + targetPath + "\n");

  HostFiles files;
  State state(files);
  state.keepLineEnds = kept;
  fuzz::expect(state.scriptStream.open(files, (dir.path() / "script").string()),
               "the script opens");
  // The entry's first line was read by the driver, after at least the section line.
  state.scriptLine = markers[0];
  state.scriptLineNumber = 2;
  const bool done = txt_content_replace_txt(state);

  const std::optional<std::string> expected =
      transplant(lines(source, kept), lines(target, kept), markers, kept);
  fuzz::expect(done == expected.has_value(),
               done ? "the entry should have failed" : "the entry should have been done");
  if (done) {
    fuzz::expectEqual(test::readFile(dir.path() / "drives/c/temp/new/temp.txt"), *expected,
                      "scratch file");
  }
  return 0;
}
