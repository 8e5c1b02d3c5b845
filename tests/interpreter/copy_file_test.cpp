/*
 * Checks how readToken splits a line and what stripPattern leaves of a pattern, against results
 * written out by hand.
 */
#include "copy_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamblo {
namespace {

std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  // Starts non-empty so that the check after the loop shows that the failing call clears the
  // token, even on an empty line.
  std::string token = "stale";
  while (readToken(line, pos, token))
    out.push_back(token);
  EXPECT_TRUE(token.empty());
  return out;
}

TEST(ReadToken, SplitsAtBlanksAndTabsOutsideQuotes) {
  using List = std::vector<std::string>;
  EXPECT_EQ(tokens(""), List{});
  EXPECT_EQ(tokens(" \t "), List{});
  EXPECT_EQ(tokens("*.txt > *.bak"), (List{"*.txt", ">", "*.bak"}));
  EXPECT_EQ(tokens("\t a.txt\t<\tb.txt  "), (List{"a.txt", "<", "b.txt"}));
  EXPECT_EQ(tokens("A>B"), List{"A>B"});
  EXPECT_EQ(tokens("\"my file.txt\" > \"your file.txt\""),
            (List{"\"my file.txt\"", ">", "\"your file.txt\""}));
  EXPECT_EQ(tokens("a\"b c\"d e"), (List{"a\"b c\"d", "e"}));
  EXPECT_EQ(tokens("\"unclosed > b.txt"), List{"\"unclosed > b.txt"});
  EXPECT_EQ(tokens("\">\""), List{"\">\""});
}

TEST(ReadToken, LeavesThePositionOnTheByteThatEndedIt) {
  std::string token;
  std::size_t pos = 0;
  ASSERT_TRUE(readToken("ab  cd", pos, token));
  EXPECT_EQ(token, "ab");
  // The blank after `ab` is not consumed, so the next call has to skip it.
  EXPECT_EQ(pos, 2u);
}

TEST(StripPattern, KeepsTheFixedText) {
  // One star goes from each end, so `***` leaves `*` and `**` leaves nothing, while a lone `*`
  // stays. Quotes go only along with a star: `"*file.txt"` loses them, `"my file.txt"` and `"*"`
  // do not.
  const std::pair<std::string, std::string> cases[] = {
      {"*.txt", ".txt"},
      {"old_*", "old_"},
      {"*log*", "log"},
      {"a.txt", "a.txt"},
      {"\"my file.txt\"", "\"my file.txt\""},
      {"\"*file.txt\"", "file.txt"},
      {"*", "*"},
      {"\"*\"", "\"*\""},
      {"**", ""},
      {"***", "*"},
      {"a*b", "a*b"},
      {"", ""},
  };
  for (const auto& [pattern, stripped] : cases) {
    std::string text = pattern;
    stripPattern(text);
    EXPECT_EQ(text, stripped) << pattern;
  }
}

}  // namespace
}  // namespace tamblo
