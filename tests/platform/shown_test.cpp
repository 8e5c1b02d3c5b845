/*
 * Checks that shown() leaves a path of 4096 bytes whole and shortens a longer text to its first
 * and last 1024 bytes around three dots.
 */
#include "shown.h"

#include <gtest/gtest.h>

#include <string>

namespace tamblo {
namespace {

TEST(Shown, CutsOnlyTextsOfManyKiB) {
  const std::string path = "d:\\site\\" + std::string(4096 - 8, 'x');
  EXPECT_EQ(shown(path), path);
  // 3 + 3000 + 3000 + 8 = 6011 bytes.
  const std::string longer = "d:\\" + std::string(3000, 'a') + std::string(3000, 'b') + "\\end.txt";
  const std::string cut = shown(longer);
  EXPECT_EQ(cut.size(), 2048u + 3);
  EXPECT_EQ(cut.substr(0, 1024), longer.substr(0, 1024));
  EXPECT_EQ(cut.substr(1024, 3), "...");
  EXPECT_EQ(cut.substr(1027), longer.substr(longer.size() - 1024));
}

}  // namespace
}  // namespace tamblo
