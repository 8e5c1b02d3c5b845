/*
 * Checks a set of file names looked up regardless of ASCII case: a lookup gives back the spelling
 * that was added, or an empty string when nothing matches.
 */
#include <gtest/gtest.h>

#include <string>

#include "directory_cache.h"

namespace tamblo {
namespace {

TEST(FoldedNames, KeepsTheFirstSpellingInByteOrder) {
  FoldedNames names;
  EXPECT_EQ(names.find("a.txt"), "");
  // The three spellings of about.htm count once, so five adds give size 3. ABOUT.htm is kept
  // though added second, because `B` (0x42) sorts before `b` (0x62).
  for (const char* name : {"about.htm", "ABOUT.htm", "About.htm", "Index.HTM", "\xe4\xb8\xad.txt"})
    names.add(name);
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(names.find("about.HTM"), "ABOUT.htm");
  EXPECT_EQ(names.find("INDEX.htm"), "Index.HTM");
  // Only A-Z have another case: other bytes stand for themselves.
  EXPECT_EQ(names.find("\xe4\xb8\xad.TXT"), "\xe4\xb8\xad.txt");
  EXPECT_EQ(names.find("\xe4\xb8\xae.txt"), "");
  EXPECT_EQ(names.find("about.ht"), "");
}

TEST(FoldedNames, FindsEveryNameAfterGrowing) {
  FoldedNames names;
  for (int i = 0; i < 50000; ++i)
    names.add("File" + std::to_string(i) + ".txt");
  ASSERT_EQ(names.size(), 50000u);
  for (int i = 0; i < 50000; i += 7)
    EXPECT_EQ(names.find("FILE" + std::to_string(i) + ".TXT"), "File" + std::to_string(i) + ".txt");
  EXPECT_EQ(names.find("file50000.txt"), "");
}

}  // namespace
}  // namespace tamblo
