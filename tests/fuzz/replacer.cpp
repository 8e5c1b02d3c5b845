// The stream replacer fed in pieces of random sizes, against a plain replace-all of the
// whole text: left to right, non-overlapping, ASCII letters folded when ignoring case;
// the text writer then writes every LF as CR LF, or keeps the line ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "file_system.h"
#include "fuzz_support.h"
#include "matcher.h"
#include "temp_dir.h"

namespace {

using namespace tamblo;

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool occursAt(std::string_view text, std::size_t at, std::string_view find, bool ignoreCase) {
  for (std::size_t i = 0; i < find.size(); ++i) {
    const char a = text[at + i], b = find[i];
    if (a != b && !(ignoreCase && lower(a) == lower(b)))
      return false;
  }
  return true;
}

std::string replaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                       bool ignoreCase, std::size_t& count) {
  std::string out;
  std::size_t at = 0;
  count = 0;
  while (at + find.size() <= text.size()) {
    if (occursAt(text, at, find, ignoreCase)) {
      out += replacement;
      at += find.size();
      ++count;
    } else {
      out += text[at++];
    }
  }
  out += text.substr(at);
  return out;
}

}  // namespace

// Input: an options byte (bit 0: ignore case; the rest picks the writer's block), a byte
// whose top bit keeps line ends and whose rest seeds the piece sizes, then find text, replacement
// and text apart by 0x1F. With line ends kept and the seed's bit 0x40, the text is first read
// from a file straight into the writer's buffer, as a run reads it, and the rest fed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HostFiles files;
  if (size < 2)
    return 0;
  const bool ignoreCase = (data[0] & 1) != 0;
  const std::size_t writerBlock =
      data[0] >= 0xe0 ? TextWriter::kDefaultBlock : 2 + (data[0] >> 1) * 3;
  const LineEnds ends = (data[1] & 0x80) != 0 ? LineEnds::kept : LineEnds::crlf;
  std::uint32_t seed = data[1] & 0x7f;
  const std::vector<std::string_view> texts =
      fuzz::fields(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), 3);
  const std::string_view find = texts[0], replacement = texts[1], text = texts[2];
  if (find.empty())
    return 0;

  static test::TempDir dir;
  const auto file = dir.path() / "out";
  std::size_t replacements = 0;
  {
    TextWriter writer(writerBlock, ends);
    fuzz::expect(writer.open(files, file.string()), "the output opens");
    StreamReplacer replacer(std::string(find), std::string(replacement), ignoreCase, writer);
    std::size_t at = 0;
    if (ends == LineEnds::kept && (seed & 0x40) != 0) {
      const auto input = dir.path() / "in";
      test::writeFile(input, text);
      TextReader reader(LineEnds::kept);
      fuzz::expect(reader.open(files, input.string()), "the input opens");
      while (replacer.readInPlace(reader)) {
      }
      for (std::string_view block = reader.block(); !block.empty(); block = reader.block())
        replacer.feed(block);
      at = text.size();
    }
    // Pieces from empty to a few times the find text, so that occurrences cross them.
    const std::size_t span = 3 * find.size() + 2;
    while (at < text.size()) {
      seed = seed * 1103515245u + 12345u;
      const std::size_t piece = (seed >> 16) % span;
      replacer.feed(text.substr(at, piece));
      at += piece;
    }
    replacer.finish();
    replacements = replacer.replacements();
    fuzz::expect(writer.close(), "the output is written");
  }

  std::size_t expectedCount = 0;
  const std::string expected = replaceAll(text, find, replacement, ignoreCase, expectedCount);
  fuzz::expectEqual(test::readFile(file),
                    ends == LineEnds::kept ? expected : fuzz::widened(expected), "replaced text");
  fuzz::expect(replacements == expectedCount, "the count of replacements");
  return 0;
}
