// The line readers over any bytes and any block size, against a plain decoding: the text
// ends at the first 0x1A, CR LF becomes LF, a lone CR stays; a script line is also cut at
// a NUL byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "file_system.h"
#include "fuzz_support.h"
#include "read_line.h"
#include "temp_dir.h"

namespace {

using namespace tamblo;

std::string decoded(std::string_view raw) {
  raw = raw.substr(0, raw.find('\x1a'));
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
      continue;
    text += raw[i];
  }
  return text;
}

std::vector<std::string> expectedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t lf = text.find('\n', begin);
    std::size_t end = lf == std::string::npos ? text.size() : lf;
    std::string line = text.substr(begin, end - begin);
    lines.push_back(line.substr(0, line.find('\0')));
    begin = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HostFiles files;
  if (size == 0)
    return 0;
  static test::TempDir dir;
  const std::string file = (dir.path() / "script").string();
  // The first byte picks the block: tiny ones put every CR LF and line on a block edge.
  const std::size_t block = data[0] < 0x80   ? data[0] % 24
                            : data[0] < 0xf0 ? std::size_t{data[0]} * 4
                                             : TextReader::kDefaultBlock;
  const std::string_view raw(reinterpret_cast<const char*>(data) + 1, size - 1);
  test::writeFile(file, raw);

  const std::string text = decoded(raw);

  // The reader's own lines, NUL bytes kept: rejoined, they are the whole text.
  TextReader whole(block);
  fuzz::expect(whole.open(files, file), "the file opens");
  std::string rejoined;
  for (std::string line; whole.readLine(line); line.clear())
    rejoined += line + '\n';
  const bool lastLineEnded = text.empty() || text.back() == '\n';
  fuzz::expectEqual(rejoined, lastLineEnded ? text : text + '\n', "lines rejoined with LF");

  TextReader reader(block);
  fuzz::expect(reader.open(files, file), "the file opens");
  std::vector<std::string> lines;
  for (std::string line; readLine(reader, line);)
    lines.push_back(line);
  const std::vector<std::string> expected = expectedLines(text);
  fuzz::expect(lines.size() == expected.size(), "the number of lines");
  for (std::size_t i = 0; i < lines.size(); ++i)
    fuzz::expectEqual(lines[i], expected[i], "line " + std::to_string(i + 1));
  fuzz::expect(!reader.failed(), "no read error");

  // The end stays the end, and leaves no stale text behind.
  for (int i = 0; i < 2; ++i) {
    std::string line = "stale";
    fuzz::expect(!readLine(reader, line), "a read after the end fails");
    fuzz::expect(line.empty(), "a read after the end leaves the line empty");
  }
  return 0;
}
