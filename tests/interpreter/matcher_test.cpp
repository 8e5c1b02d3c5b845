#include "matcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tamblo {
namespace {

// Runs the replacer over `text` cut into pieces of `pieceSize` bytes.
std::string replaceInPieces(const std::string& text, const std::string& find,
                            const std::string& replace, bool ignoreCase, std::size_t pieceSize) {
  std::string out;
  StreamReplacer replacer(find, replace, ignoreCase, [&out](std::string_view s) { out += s; });
  for (std::size_t at = 0; at < text.size(); at += pieceSize) {
    replacer.feed(std::string_view(text).substr(at, pieceSize));
  }
  replacer.finish();
  return out;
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
  };
  for (const ReplaceCase& c : cases) {
    for (std::size_t piece = 1; piece <= c.text.size() + 1; ++piece) {
      EXPECT_EQ(replaceInPieces(c.text, c.find, c.replace, c.ignoreCase, piece), c.expected)
          << c.text << " / " << c.find << " in pieces of " << piece;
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
  for (int round = 0; round < 3000; ++round) {
    const bool ignoreCase = round % 2 == 1;
    std::string find = randomText(4, "abAB");
    if (find.empty())
      find = "a";
    const std::string text = randomText(40, "abAB\n");
    const std::size_t piece = 1 + random() % 9;
    ASSERT_EQ(replaceInPieces(text, find, "<>", ignoreCase, piece),
              replaceAllReference(text, find, "<>", ignoreCase))
        << text << " / " << find << " case " << ignoreCase << " pieces " << piece;
  }
}

TEST(StreamReplacer, CountsReplacementsAndCarriesAcrossPieces) {
  std::string out;
  StreamReplacer replacer("abc", "X", false, [&out](std::string_view s) { out += s; });
  replacer.feed("zab");
  EXPECT_EQ(out, "z");  // "ab" may begin a match and is held back
  replacer.feed("cab");
  replacer.feed("");
  replacer.finish();
  EXPECT_EQ(out, "zXab");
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
