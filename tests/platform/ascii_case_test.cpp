/*
 * Checks that case folding touches ASCII letters and no other byte: @ and the backquote also lie
 * 0x20 apart, yet must stay different.
 */
#include "ascii_case.h"

#include <gtest/gtest.h>

namespace tamblo {
namespace {

TEST(AsciiCase, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(sameIgnoringAsciiCase("Notes.TXT", "notes.txt"));
  EXPECT_FALSE(sameIgnoringAsciiCase("a@", "a`"));
  EXPECT_FALSE(sameIgnoringAsciiCase("\xe4", "\xc4"));
  EXPECT_FALSE(sameIgnoringAsciiCase("ab", "abc"));
  EXPECT_EQ(asciiLowered("Notes.TXT@[\xc4"), "notes.txt@[\xc4");
  EXPECT_EQ(asciiUpper('z'), 'Z');
  EXPECT_EQ(asciiUpper('{'), '{');
}

}  // namespace
}  // namespace tamblo
