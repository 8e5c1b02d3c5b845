/*
 * On Windows hostPath must return each listed form byte for byte, mixed separators, a trailing one
 * and the empty path included.
 */
#include <gtest/gtest.h>

#include "host_files.h"
#include "host_path.h"

namespace tamblo {
namespace {

using test::hostFiles;

TEST(HostPath, PassesWindowsPathsThroughUnchanged) {
  for (const char* path : {"c:\\temp\\new\\temp.txt", "D:/site/old/", "d:site",
                           "\\\\server\\share\\a", "rel\\a.txt", "Mixed/Seps\\X.HTM", ""}) {
    EXPECT_EQ(hostPath(hostFiles(), path), path);
  }
}

}  // namespace
}  // namespace tamblo
