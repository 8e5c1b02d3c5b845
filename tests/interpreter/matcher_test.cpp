#include "matcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host_files.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

using test::hostFiles;

// A text writer over a file of its own, read back whole. The files share one directory,
// and a file is reused once its writer is gone: the random test writes thousands of texts,
// and under Wine a directory or a file made and removed costs milliseconds.
class WrittenText {
 public:
  explicit WrittenText(std::size_t block = TextWriter::kDefaultBlock,
                       LineEnds ends = LineEnds::crlf)
      : writer(block, ends) {
    EXPECT_TRUE(writer.open(hostFiles(), path_));
  }
  ~WrittenText() { --alive_; }
  WrittenText(const WrittenText&) = delete;
  WrittenText& operator=(const WrittenText&) = delete;
  std::string text() {
    EXPECT_TRUE(writer.flush());
    return test::readFile(path_);
  }

 private:
  static const test::TempDir& dir() {
    static const test::TempDir shared;
    return shared;
  }
  static inline int alive_ = 0;
  std::string path_ = (dir().path() / ("out" + std::to_string(alive_++))).string();

 public:
  TextWriter writer;
};

// Line feeds as a text writer of these line ends writes them.
std::string written(const std::string& text, LineEnds ends = LineEnds::crlf) {
  if (ends == LineEnds::kept)
    return text;
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += '\r';
    out += c;
  }
  return out;
}

// Runs the replacer over `text` cut into pieces of `pieceSize` bytes.
std::string replaceInPieces(const std::string& text, const std::string& find,
                            const std::string& replace, bool ignoreCase, std::size_t pieceSize,
                            std::size_t writerBlock = TextWriter::kDefaultBlock,
                            LineEnds ends = LineEnds::crlf) {
  WrittenText out(writerBlock, ends);
  StreamReplacer replacer(find, replace, ignoreCase, out.writer);
  for (std::size_t at = 0; at < text.size(); at += pieceSize) {
    replacer.feed(std::string_view(text).substr(at, pieceSize));
  }
  replacer.finish();
  return out.text();
}

// Plain replace-all, the result every occurrence must give.
std::string replaceAllReference(const std::string& text, const std::string& find,
                                const std::string& replace, bool ignoreCase) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.size() - at >= find.size() &&
        sameText(std::string_view(text).substr(at, find.size()), find, ignoreCase)) {
      out += replace;
      at += find.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

struct ReplaceCase {
  std::string text, find, replace;
  bool ignoreCase;
  std::string expected;
};

TEST(StreamReplacer, ReplacesEveryOccurrenceAtAnyPieceSize) {
  const ReplaceCase cases[] = {
      {"Hello World, hello WORLD", "world", "Earth", true, "Hello Earth, hello Earth"},
      {"Hello World, hello WORLD", "world", "Earth", false, "Hello World, hello WORLD"},
      {"aaaa", "aa", "X", false, "XX"},
      {"aaab", "ab", "X", false, "aaX"},
      {"abcabd", "abd", "X", false, "abcX"},
      {"xaab", "aab", "X", false, "xX"},
      {"aaab", "aab", "X", false, "aX"},      // occurrence inside an abandoned candidate
      {"ababac", "abac", "X", false, "abX"},  // the same, further in
      {"foo bar", "o b", "", false, "foar"},
      {"abc", "cd", "X", false, "abc"},  // a pending prefix at the end is kept
      {"a\rb", "b", "X", false, "a\rX"},
      {std::string("x\xffy"), "y", "Z", false, std::string("x\xffZ")},
      {std::string("x\xffy"), "\xff", "Z", false, "xZy"},
      {std::string("\xe4\xc4"), "\xe4", "Z", true, std::string("Z\xc4")},  // no folding above ASCII
      {"@`[{", "`{", "Z", true, "@`[{"},  // pairs 32 apart that are no letters
      {"ab\nab", "b", "XY", false, "aXY\naXY"},
      {"", "abc", "X", false, ""},
      {"abab", "abab", "", false, ""},
      {"ABAB-abab", "bA", "-", true, "A-B-a-b"},
      {"a\r\nb\x1a"
       "b\r",
       "B", "X\r\n", true, "a\r\nX\r\n\x1aX\r\n\r"},
  };
  for (const ReplaceCase& c : cases) {
    for (const LineEnds ends : {LineEnds::crlf, LineEnds::kept}) {
      for (std::size_t piece = 1; piece <= c.text.size() + 1; ++piece) {
        EXPECT_EQ(replaceInPieces(c.text, c.find, c.replace, c.ignoreCase, piece,
                                  TextWriter::kDefaultBlock, ends),
                  written(c.expected, ends))
            << c.text << " / " << c.find << " in pieces of " << piece << " kept "
            << (ends == LineEnds::kept);
      }
    }
  }
}

TEST(StreamReplacer, AgreesWithPlainReplaceAllOnRandomText) {
  std::mt19937 random(12345);
  auto randomText = [&random](std::size_t maxLength, const std::string& alphabet) {
    std::string s(random() % (maxLength + 1), ' ');
    for (char& c : s)
      c = alphabet[random() % alphabet.size()];
    return s;
  };
  // Long texts take the writer's sixteen-byte stride; tiny writer buffers fill mid-piece.
  for (int round = 0; round < 3000; ++round) {
    const bool ignoreCase = round % 2 == 1;
    const LineEnds ends = round % 4 < 2 ? LineEnds::crlf : LineEnds::kept;
    std::string find = randomText(4, "abAB\n");
    if (find.empty())
      find = "a";
    const std::string text = randomText(round % 3 == 0 ? 300 : 40, "abAB\n");
    const std::size_t piece = 1 + random() % (round % 3 == 0 ? 80 : 9);
    const std::size_t writerBlock = round % 5 == 0 ? 2 + random() % 40 : TextWriter::kDefaultBlock;
    ASSERT_EQ(replaceInPieces(text, find, "<\n>", ignoreCase, piece, writerBlock, ends),
              written(replaceAllReference(text, find, "<\n>", ignoreCase), ends))
        << text << " / " << find << " case " << ignoreCase << " pieces " << piece << " block "
        << writerBlock << " kept " << (ends == LineEnds::kept);
  }
}

// Texts long enough for the sixteen-byte sweeps, built from pieces of the find text so
// that occurrences are dense, cross pieces and writer blocks, begin where a sweep stops
// and sit at the very end; finds and replacements beyond sixteen bytes take the long paths.
TEST(StreamReplacer, AgreesWithPlainReplaceAllOnLongTexts) {
  std::mt19937 random(2468);
  const std::string finds[] = {
      "o", "foo", "\nfo", "ab\r", "Leaf\n", "aAaA", "0123456789abcdef", "a long find text of 23b"};
  const std::string replacements[] = {
      "", "X", "bar", "<\n>", "\r\n\r\n", "a replacement of 24 bytes", "0123456789abcdef"};
  for (int round = 0; round < 400; ++round) {
    const std::string& find = finds[random() % std::size(finds)];
    const std::string& replacement = replacements[random() % std::size(replacements)];
    const bool ignoreCase = round % 2 == 1;
    const LineEnds ends = round % 4 < 2 ? LineEnds::crlf : LineEnds::kept;
    std::string text;
    const std::size_t length = 1 + random() % 6000;
    while (text.size() < length) {
      switch (random() % 4) {
        case 0:
          text += find;
          break;
        case 1:  // a part of it, in either case
          for (char c : find.substr(0, random() % find.size()))
            text += random() % 2 ? c : static_cast<char>(c ^ 0x20);
          break;
        case 2:
          text += "\r\n"[random() % 2];
          break;
        default:
          text += std::string(random() % 40, "xfLo a\n"[random() % 7]);
      }
    }
    const std::size_t piece = 1 + random() % (round % 3 == 0 ? 50 : 3000);
    const std::size_t writerBlock = round % 5 == 0   ? 2 + random() % 100
                                    : round % 5 == 1 ? 4096 + random() % 200
                                                     : TextWriter::kDefaultBlock;
    ASSERT_EQ(replaceInPieces(text, find, replacement, ignoreCase, piece, writerBlock, ends),
              written(replaceAllReference(text, find, replacement, ignoreCase), ends))
        << "find " << find << " case " << ignoreCase << " pieces " << piece << " block "
        << writerBlock << " kept " << (ends == LineEnds::kept) << " length " << text.size();
  }
}

// A replacement longer than a sweep copies into the buffer goes out through the writer,
// wherever the occurrence is met: in a vector sweep, or byte by byte near an end.
TEST(StreamReplacer, WritesLongReplacementsThroughTheWriter) {
  std::string replacement;
  while (replacement.size() < 3000)
    replacement += "a long replacement\n";
  std::string text;
  for (int i = 0; text.size() < 20000; ++i)
    text += i % 7 == 0 ? "foo" : i % 3 == 0 ? "line with fo in it\n" : "x";
  text += "foo";
  struct Case {
    const char* find;
    bool ignoreCase;
  };
  const Case cases[] = {{"foo", false}, {"FOO", true}, {"foo\nline with fo in it", false}};
  for (const Case& c : cases) {
    for (const LineEnds ends : {LineEnds::crlf, LineEnds::kept}) {
      for (const std::size_t piece : {std::size_t{1}, std::size_t{700}, text.size()}) {
        for (const std::size_t block : {std::size_t{8192}, TextWriter::kDefaultBlock}) {
          EXPECT_EQ(replaceInPieces(text, c.find, replacement, c.ignoreCase, piece, block, ends),
                    written(replaceAllReference(text, c.find, replacement, c.ignoreCase), ends))
              << c.find << " in pieces of " << piece << " block " << block << " kept "
              << (ends == LineEnds::kept);
        }
      }
    }
  }
}

// With kept line ends the text is read straight into the writer's buffer while occurrences
// are sparse, then fed as usual once they turn dense. Texts of several reads with
// occurrences across the reads' edges, sparse all through or dense from the middle on,
// through writers whose buffers are large, small, or fill up with edits.
TEST(StreamReplacer, ReadInPlaceAgreesWithPlainReplaceAll) {
  std::mt19937 random(97531);
  const test::TempDir dir;
  const std::string finds[] = {"foo", "x", "Ab\r", "0123456789abcdef0"};
  const std::string replacements[] = {"", "bar", "a replacement longer than the find"};
  for (int round = 0; round < 36; ++round) {
    const std::string& find = finds[round % std::size(finds)];
    const std::string& replacement = replacements[random() % std::size(replacements)];
    const bool ignoreCase = round % 2 == 1;
    const bool turnsDense = round % 3 == 1;
    const bool edgy = round % 3 == 2;  // occurrences across the edges of the reads
    std::string text;
    const std::size_t length = 150000 + random() % 250000;
    while (text.size() < length) {
      const bool dense = turnsDense && text.size() > length / 2;
      if (edgy && text.size() % 65536 > 65536 - 400) {
        text += find.substr(0, random() % find.size() + 1);
        text += std::string(random() % 20, '.');
        continue;
      }
      // One occurrence in some 340 bytes fills a buffer with more edits than it may hold.
      const std::size_t every = dense ? 2 : round % 2 == 0 ? 20 : 60;
      text += random() % every == 0 ? find : std::string("filler, no match\n");
    }
    const std::string path = (dir.path() / "in.txt").string();
    test::writeFile(path, text);
    const std::size_t writerBlock =
        round % 4 == 0 ? 4096 + random() % 100 : TextWriter::kDefaultBlock;
    WrittenText out(writerBlock, LineEnds::kept);
    TextReader reader(LineEnds::kept);
    ASSERT_TRUE(reader.open(hostFiles(), path));
    StreamReplacer replacer(find, replacement, ignoreCase, out.writer);
    int inPlace = 0;
    while (replacer.readInPlace(reader))
      ++inPlace;
    for (std::string_view block = reader.block(); !block.empty(); block = reader.block())
      replacer.feed(block);
    replacer.finish();
    const std::string expected = replaceAllReference(text, find, replacement, ignoreCase);
    ASSERT_EQ(out.text(), expected) << "find " << find << " round " << round;
    EXPECT_GT(inPlace, 0) << "round " << round;  // the path under test was taken
    EXPECT_FALSE(reader.failed());
  }
  // A long replacement is not kept as edits until its block is written: it goes out as
  // the sweep writes it, from the first read on.
  const std::string path = (dir.path() / "long.txt").string();
  const std::string text = std::string(100000, '.') + "foo" + std::string(100000, '.');
  test::writeFile(path, text);
  const std::string longer(5000, 'r');
  WrittenText out(TextWriter::kDefaultBlock, LineEnds::kept);
  TextReader reader(LineEnds::kept);
  ASSERT_TRUE(reader.open(hostFiles(), path));
  StreamReplacer replacer("foo", longer, false, out.writer);
  EXPECT_FALSE(replacer.readInPlace(reader));
  for (std::string_view block = reader.block(); !block.empty(); block = reader.block())
    replacer.feed(block);
  replacer.finish();
  EXPECT_EQ(out.text(), replaceAllReference(text, "foo", longer, false));
}

TEST(StreamReplacer, CountsReplacementsAndCarriesAcrossPieces) {
  WrittenText out;
  StreamReplacer replacer("abc", "X", false, out.writer);
  replacer.feed("zab");
  EXPECT_EQ(out.text(), "z");  // "ab" may begin a match and is held back
  replacer.feed("cab");
  replacer.feed("");
  replacer.finish();
  EXPECT_EQ(out.text(), "zXab");
  EXPECT_EQ(replacer.replacements(), 1u);
}

TEST(SameChar, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(sameChar('a', 'A', true));
  EXPECT_TRUE(sameChar('Z', 'z', true));
  EXPECT_FALSE(sameChar('a', 'A', false));
  EXPECT_FALSE(sameChar('@', '`', true));
  EXPECT_FALSE(sameChar('[', '{', true));
  EXPECT_FALSE(sameChar('\xe4', '\xc4', true));
  EXPECT_TRUE(sameText("WoRlD", "world", true));
  EXPECT_FALSE(sameText("world", "worl", true));
}

}  // namespace
}  // namespace tamblo
