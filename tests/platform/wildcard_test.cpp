/*
 * Checks the three functions of the wildcard code: matches() tests a name against a pattern,
 * destinationName() builds a new name from a source name and a template, and listedBefore() orders
 * names for sorting. The first two are driven by tables of cases, whose loops use EXPECT so that
 * one wrong row does not hide the others. Matching ignores the case of ASCII letters, while a star
 * in a template looks for its next character with case respected.
 */
#include "wildcard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tamblo::wildcard {
namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool listed;
};

TEST(WildcardMatches, FollowsTheLongNameRules) {
  const MatchCase cases[] = {
      {"*.txt", "a.txt", true},
      {"*.txt", "B.TXT", true},
      {"*.txt", "d.txt.bak", false},
      {"*.txt", "a.txt.txt", true},
      {"*.txt", ".txt", true},
      // Long names only: no short-name extension match.
      {"*.txt", "c.txte", false},
      {"*.txt", "a.txt1", false},
      {"read???.txt", "Read.txt", true},
      {"read???.txt", "Read1.txt", true},
      {"read???.txt", "Read12.txt", true},
      {"read???.txt", "Read123.txt", true},
      {"read???.txt", "Readme1.txt", true},
      {"read???.txt", "Readme12.txt", false},
      // `?` takes nothing before a dot or at the end, but takes any other byte.
      {"a?.txt", "a.txt", true},
      {"a?.txt", "ab.txt", true},
      {"a?.txt", "abc.txt", false},
      {"a??", "ab", true},
      {"a??", "abc", true},
      {"a??", "abcd", false},
      {"a?c", "ac", false},
      {"a?c", "abc", true},
      {"?.txt", ".txt", true},
      {"a?", "a.", false},
      // `*.` is a name without a dot; `*` and `*.*` are every name.
      {"*.", "ab", true},
      {"*.", "subdir", true},
      {"*.", "a.txt", false},
      {"*.", ".profile", false},
      {"*.*", "README", true},
      {"*.*", "a.txt", true},
      {"*.*", ".profile", true},
      {"*", "a.b.c", true},
      {"*", "", true},
      // A final dot, or one before a wildcard, also matches the end of the name.
      {"abc.", "abc", true},
      {"a.*", "a", true},
      {"a.?", "a", true},
      {"a.b", "a", false},
      {"a..", "a", false},
      // `*` before a dot stops at the last dot, an ordinary `*` takes dots.
      {"*.b.txt", "a.b.txt", true},
      {"*.txt*", "a.txt.bak", true},
      {"*b*", "a.b.c", true},
      {"*log*", "APP.LOG", true},
      {"*log*", "app.lo", false},
      {"old_*", "old_x_old_y.log", true},
      {"old_*", "xold_", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      // ASCII letters only fold; other bytes match exactly.
      {"A.TXT", "a.txt", true},
      {"\xc3\xa4.txt", "\xc3\x84.txt", false},
      {"a@", "a`", false},
      // No character classes, no escapes.
      {"[ab].txt", "a.txt", false},
      {"[ab].txt", "[AB].TXT", true},
      {"a\\*", "a\\b", true},
      {"my file.txt", "my file.txt", true},
      {"my file.txt", "myfile.txt", false},
      {"", "", true},
      {"", "a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matches(c.pattern, c.name), c.listed) << c.pattern << " / " << c.name;
  }
}

// Guards against a matcher that retries every star: forty stars over 4000 equal bytes would give
// it an astronomical number of ways to split the name before it could report that the final "b" is
// missing. The second check shows that the same stars do match once the "b" is gone.
TEST(WildcardMatches, StaysLinearWithManyStars) {
  std::string name(4000, 'a');
  std::string pattern;
  for (int i = 0; i < 40; ++i)
    pattern += "*a";
  EXPECT_FALSE(matches(pattern + "b", name));
  EXPECT_TRUE(matches(pattern, name));
}

// The id appears in a failure message, so that a row can be found in the table.
struct NameCase {
  const char* id;
  const char* source;
  const char* destinationTemplate;
  const char* result;
};

// Template and source are walked together. An ordinary character is written out and passes over
// one source byte: "new_*" on "a.txt" passes "a.tx" and the star copies the last "t", giving
// "new_t". A star followed by an ordinary character copies up to the last place where that
// character stands in the rest of the source, or the whole rest if it is absent: "*_x" turns
// "a_b.txt" into "a_x", but "a.txt" into "a.txt_x".
TEST(WildcardDestinationName, GivesTheNameOfEachTemplate) {
  const NameCase cases[] = {
      // Templates the pattern copy itself produces.
      {"T1", "a.txt", "a*.bak", "a.bak"},
      {"T2", "Notes.TXT", "Notes*.bak", "Notes.bak"},
      {"T3", "a.txt.txt", "a*.bak*.bak", "a.txt.bak.bak"},
      {"T4", "my file.txt", "my file*.bak", "my file.bak"},
      {"T5", "report.txt.old", "report*.bak.old", "report.txt.bak.old"},
      {"T6", "txt.txt", "txt*.bak", "txt.bak"},
      {"T7", "old_report.txt", "new_*report.txt", "new_reporeport.txt"},
      {"T8", "app.log", "app.*x*", "app.logx"},
      // General templates.
      {"G1", "a.txt", "*.bak", "a.bak"},
      {"G2", "Notes.TXT", "*.bak", "Notes.bak"},
      {"G3", "a.txt.txt", "*.bak", "a.txt.bak"},
      {"G4", "README", "*.bak", "README.bak"},
      {"G5", "a.txt", "new_*", "new_t"},
      {"G6", "report.txt", "new_*", "new_rt.txt"},
      {"G7", "a.txt", "*_x", "a.txt_x"},
      {"G8", "a_b.txt", "*_x", "a_x"},
      {"G9", "abc.txt", "??.bak", "ab.bak"},
      {"G10", "a.txt", "??.bak", "a.bak"},
      {"G11", "abc.txt", "???", "abc"},
      {"G12", "abcd.txt", "???", "abc"},
      {"G13", "abc.txt", "?????.???", "abc.txt"},
      {"G14", "a.txt", "*.", "a"},
      {"G15", "a.txt.txt", "*.", "a.txt"},
      {"G16", "a.txt", "*.bak.", "a.bak"},
      {"G17", "README", "*.", "README"},
      {"G18", "a.txt", "*", "a.txt"},
      {"G19", "a.txt", "*.*", "a.txt"},
      {"G20", "README", "*.*", "README"},
      {"G21", "a.txt.txt", "*.*", "a.txt.txt"},
      {"G22", "a.txt", "*T", "a.txtT"},
      {"G23", "a.txt", "*t", "a.txt"},
      {"G24", ".txt", "*.bak", ".bak"},
      {"G25", "a.b.c", "*.x", "a.b.x"},
      {"G26", "a.txt", "x?y", "xy"},
      {"G27", "a.txt", "*?", "a.txt"},
      {"G28", "abc.txt", "d*", "dbc.txt"},
      {"G29", "block--samsung.txt", "list*.txt", "listk--samsung.txt"},
      {"G30", "listk--samsung.txt", "list-*.txt", "list---samsung.txt"},
      {"G31", "a.txt", "*.bak ", "a.bak"},
      {"G32", "photo.jpeg", "*.jp", "photo.jp"},
      {"G33", "a.txt", "b.*", "b.txt"},
      {"G34", "ab.txt", "?", "a"},
      {"G35", "Notes.TXT", "*X*", "Notes.TXT"},
      // `**`: the first star sees a wildcard after it and takes the rest of the name,
      // as `*?` does; the second then has nothing left to take.
      {"W1", "a.txt", "**", "a.txt"},
      {"W2", "a.txt", "**.bak", "a.txt.bak"},
      {"W3", "a.txt", "*?.bak", "a.txt.bak"},
      {"W4", "a.txt.txt", "a**.bak", "a.txt.txt.bak"},
      {"W5", "a.txt", "x**", "x.txt"},
      // Edges of the walk.
      {"E1", "a.txt", "", ""},
      {"E2", "", "*.bak", ".bak"},
      {"E3", "a.txt", "?", "a"},
      {"E4", ".txt", "?", ""},
      {"E5", "a.txt", "*. . ", "a"},
      {"E6", "a.txt", "b", "b"},
      {"E7", "a\"b.txt", "*.bak", "a\"b.bak"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(destinationName(c.source, c.destinationTemplate), c.result)
        << c.id << ": " << c.source << " / " << c.destinationTemplate;
  }
}

// Upper-casing decides where punctuation falls: "[" (0x5b) and "_" (0x5f) sort after "Z" (0x5a),
// though they would come before a lower-case "a" (0x61). Bytes count as unsigned, which puts 0xc3
// last. Names equal but for case are ordered by their exact bytes, so "a.TXT" precedes "a.txt" and
// the sorted list has one possible result.
TEST(WildcardListedBefore, SortsUpperCasedBytes) {
  std::vector<std::string> names = {"zeta.txt",     "_u.txt", "B.TXT", "Alpha.txt",
                                    "a.txt",        "a",      "A",     ".x",
                                    "\xc3\xa4.txt", "1.txt",  "a.TXT", "[x]"};
  std::sort(names.begin(), names.end(), listedBefore);
  const std::vector<std::string> expected = {".x",       "1.txt", "A",         "a",
                                             "a.TXT",    "a.txt", "Alpha.txt", "B.TXT",
                                             "zeta.txt", "[x]",   "_u.txt",    "\xc3\xa4.txt"};
  EXPECT_EQ(names, expected);
}

// std::sort needs an order in which no name comes before itself and no two names each come before
// the other.
TEST(WildcardListedBefore, IsAStrictOrder) {
  EXPECT_FALSE(listedBefore("a.txt", "a.txt"));
  EXPECT_TRUE(listedBefore("A.txt", "a.txt"));
  EXPECT_FALSE(listedBefore("a.txt", "A.txt"));
  // Exact bytes may break a tie only after the whole upper-cased names compare equal. Here "AB" is
  // a prefix of "ABC" and goes first, although a raw "a" is greater than "A".
  EXPECT_TRUE(listedBefore("ab", "ABC"));
  EXPECT_FALSE(listedBefore("ABC", "ab"));
}

}  // namespace
}  // namespace tamblo::wildcard
