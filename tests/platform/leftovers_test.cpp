/*
 * Checks how a leftover's name is traced to the process that made it, and how the hidden copies in
 * a directory are told apart by whether that process still runs. The first test hands names
 * straight to the parser. The second fills a temporary directory with names bearing the ids of two
 * ended processes and of the running one, then asks for one run's copies and for those of all gone
 * runs.
 */
#include "leftovers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host_files.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

TEST(Leftovers, ReadsTheRunOfAName) {
  struct Case {
    const char* name;
    long pid;
  };
  const Case cases[] = {
      {".a.txt.tamblo-1234-abcd9XYZ", 1234},
      {".a.tamblo-b.txt.tamblo-77-x", 77},    // the last marker counts
      {".a.txt.tamblo-1234-", 0},             // no suffix
      {".a.txt.tamblo-1234-ab.c", 0},         // not letters and digits to the end
      {".a.txt.tamblo--abcd", 0},             // no process id
      {".a.txt.tamblo-12345678901-abcd", 0},  // more digits than a process id has
      {".a.txt.tamblo-12x-abcd", 0},
      {"a.txt", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(runOfName(c.name, kHiddenCopyMarker), c.pid) << c.name;
  // With the third argument set, the marker has to open the name: the same text after "x." gives
  // 0.
  EXPECT_EQ(runOfName("tamblo-staging-42-q1", "tamblo-staging-", true), 42);
  EXPECT_EQ(runOfName("x.tamblo-staging-42-q1", "tamblo-staging-", true), 0);
}

// The id of a process that has ended.
long goneProcess() {
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(0);
  // Until waitpid collects it, an ended child stays a zombie and its id still exists.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(Leftovers, FindsTheHiddenCopiesOfOneGoneRun) {
  test::TempDir dir;
  const std::string gone = std::to_string(goneProcess());
  const std::string other = std::to_string(goneProcess());
  const std::string self = std::to_string(thisProcess());
  for (const std::string name : {".a.txt.tamblo-" + gone + "-k1", ".b.txt.tamblo-" + gone + "-k2",
                                 ".a.txt.tamblo-" + other + "-k3", ".a.txt.tamblo-" + self + "-k4",
                                 "a.txt.tamblo-" + gone + "-k5", std::string("a.txt")}) {
    test::writeFile(dir.path() / name, "x");
  }
  std::vector<std::string> ofRun = hiddenCopiesOfRun(test::hostFiles(), dir.str(), std::stol(gone));
  std::sort(ofRun.begin(), ofRun.end());
  EXPECT_EQ(ofRun, (std::vector<std::string>{".a.txt.tamblo-" + gone + "-k1",
                                             ".b.txt.tamblo-" + gone + "-k2"}));
  EXPECT_TRUE(hiddenCopiesOfRun(test::hostFiles(), dir.str(), thisProcess()).empty());
  // k1, k2 and k3 count; k4 bears the id of the running process and k5 has no leading dot.
  EXPECT_EQ(hiddenCopiesOfGoneRuns(test::hostFiles(), dir.str()).size(), 3u);
}

}  // namespace
}  // namespace tamblo
