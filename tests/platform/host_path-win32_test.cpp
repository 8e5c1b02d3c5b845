/*
 * Checks that hostPath returns its argument untouched, whatever its separators, drive form or
 * letter case, and even when empty.
 */
#include <gtest/gtest.h>

#include "host_path.h"

namespace tamblo {
namespace {

TEST(HostPath, PassesWindowsPathsThroughUnchanged) {
  for (const char* path : {"c:\\temp\\new\\temp.txt", "D:/site/old/", "d:site",
                           "\\\\server\\share\\a", "rel\\a.txt", "Mixed/Seps\\X.HTM", ""}) {
    EXPECT_EQ(hostPath(path), path);
  }
}

}  // namespace
}  // namespace tamblo
