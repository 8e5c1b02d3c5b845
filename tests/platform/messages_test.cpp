// Words filled in without a catalogue: the English text is what is said.
#include "messages.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tamblo {
namespace {

TEST(Messages, FillsValuesInAnyOrder) {
  struct Case {
    const char* text;
    std::string said;
  };
  // Values count from 1, so {1} is a and {2} is b. A number beyond the values given, a letter in
  // braces or an unclosed brace stays as written.
  const Case cases[] = {
      {"{1} links to {2}", "a links to b"},
      {"{2} after {1}", "b after a"},
      {"{1} and {1}", "a and a"},
      {"no values", "no values"},
      {"{3} is not given, {x} nor {", "{3} is not given, {x} nor {"},
      {"ends with {1}", "ends with a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tr(c.text, {"a", "b"}), c.said) << c.text;
}

TEST(Messages, CountsPickTheEnglishForm) {
  // Only 1 takes the first form; 0 takes the second, as 12 does. The count itself fills {1}.
  EXPECT_EQ(trCount("{1} file", "{1} files", 1), "1 file");
  EXPECT_EQ(trCount("{1} file", "{1} files", 0), "0 files");
  EXPECT_EQ(trCount("{1} file", "{1} files", 12), "12 files");
}

TEST(Messages, ErrorTextsStayEnglish) {
  // The wording is that of the C library in its default locale.
  EXPECT_EQ(englishErrorText(ENOENT), "No such file or directory");
  EXPECT_EQ(englishErrorText(EACCES), "Permission denied");
}

}  // namespace
}  // namespace tamblo
