/*
 * Runs diffFiles on pairs of files written to a temporary directory and checks the unified diff
 * that comes back. Most tests go through diffOf, which writes both versions and gathers the whole
 * output, and compare it with exact text. The random test can't know its text beforehand, so it
 * has applied() patch the old lines with the diff and expects the new lines back. Line ends are
 * compared apart from the lines' text, which is why some diffs have a header line about them and
 * no hunk.
 */
#include "file_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace tamblo {
namespace {

using Lines = std::vector<std::string>;

// The last line gets its end too, and no lines at all give an empty text, not a lone line end.
std::string joined(const Lines& lines, const char* end) {
  std::string out;
  for (const std::string& line : lines)
    out += line + end;
  return out;
}

// A final line feed gives no extra empty line, because getline finds nothing after it. Only the
// line feed is taken off; a carriage return would stay in the line.
Lines split(const std::string& text) {
  Lines out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

struct Diffed {
  bool differs;
  std::string text;
};

// A null `before` stands for a file that doesn't exist yet: diffFiles then gets an empty old path.
// The names "old" and "new" are fixed, so calls that share a directory write to the same two
// files.
Diffed diffOf(const test::TempDir& dir, const std::string* before, const std::string& after) {
  const std::string oldFile = before ? (dir.path() / "old").string() : std::string();
  if (before)
    test::writeFile(dir.path() / "old", *before);
  test::writeFile(dir.path() / "new", after);
  DiffOutput out;
  std::string spilled;
  // The text must be cleared once it is copied, or the same part would turn up again in out.text
  // and be counted twice.
  out.spill = [&](std::string& text) {
    spilled += text;
    text.clear();
  };
  std::string err;
  const bool differs = diffFiles(oldFile, (dir.path() / "new").string(), "f.txt", out, &err);
  EXPECT_EQ(err, "");
  // What was spilled comes first: out.text holds what was written after the last spill.
  return {differs, spilled + out.text};
}

// Applies the hunks of a unified diff to `lines`, checking every context and removed
// line against them and every hunk's counts against its lines.
Lines applied(const Lines& lines, const std::string& diff) {
  const Lines text = split(diff);
  Lines out;
  std::size_t at = 0;  // next line of `lines` not yet taken
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Passes over the two file headers and the line-end header, which change no line.
    if (text[i].rfind("@@ -", 0) != 0)
      continue;
    // The counts start at 1 because a unified diff may leave out a count of 1, as in "@@ -5 +5
    // @@". For "@@ -7,11 +7,11 @@" the reads below give 7 and 11 for each side.
    std::size_t oldStart = 0, oldCount = 1, newStart = 0, newCount = 1;
    char comma = 0;
    std::istringstream header(text[i].substr(4));
    header >> oldStart;
    if (header.peek() == ',')
      header >> comma >> oldCount;
    header.ignore(2);  // " +"
    header >> newStart;
    if (header.peek() == ',')
      header >> comma >> newCount;
    // Starts count from 1, so "-7,11" begins at index 6. With a count of 0 the start names the
    // line before the hunk instead: "-0,0" gives index 0, and "-5,0" gives 5, after five lines are
    // taken.
    const std::size_t first = oldCount == 0 ? oldStart : oldStart - 1;
    EXPECT_GE(first, at) << "hunks overlap or go back";
    // Copies the unchanged lines between hunks, which the diff doesn't show. at() throws if a
    // header points past the end of the old lines, so a bad start can't read out of bounds.
    while (at < first)
      out.push_back(lines.at(at++));
    std::size_t olds = 0, news = 0;
    // The hunk lasts as long as lines begin with a blank, "-" or "+". Stopping at "---" relies on
    // the test data: no line there begins with "--", so a removed line can't look like a file
    // header.
    for (++i; i < text.size() && !text[i].empty() &&
              std::string(" -+").find(text[i][0]) != std::string::npos &&
              text[i].rfind("@@", 0) != 0 && text[i].rfind("---", 0) != 0;
         ++i) {
      const std::string body = text[i].substr(1);
      // A context line passes both this test and the next, so it is checked against the old lines,
      // copied to the result and counted on both sides. A "-" line takes only this branch, a "+"
      // line only the other.
      if (text[i][0] != '+') {
        EXPECT_EQ(lines.at(at), body) << "at old line " << at + 1;
        ++at;
        ++olds;
      }
      if (text[i][0] != '-') {
        out.push_back(body);
        ++news;
      }
    }
    // The inner loop stopped one past the hunk, and the outer loop will step again. Without going
    // back one, the header of a hunk that follows directly would be skipped.
    --i;
    EXPECT_EQ(olds, oldCount) << text[i];
    EXPECT_EQ(news, newCount);
  }
  // Whatever follows the last hunk is unchanged; a diff without hunks gives the old lines back
  // whole.
  while (at < lines.size())
    out.push_back(lines[at++]);
  return out;
}

TEST(FileDiff, SameBytesShowNothing) {
  test::TempDir dir;
  const std::string text = "a\r\nb\r\n";
  const Diffed diffed = diffOf(dir, &text, text);
  EXPECT_FALSE(diffed.differs);
  EXPECT_EQ(diffed.text, "");
}

TEST(FileDiff, ContextOfThreeLinesAndOneHunkForNearbyChanges) {
  test::TempDir dir;
  Lines before;
  for (int i = 1; i <= 20; ++i)
    before.push_back("line " + std::to_string(i));
  Lines after = before;
  after[9] = "changed 10";
  after[13] = "changed 14";  // three lines apart: still one hunk
  const std::string old = joined(before, "\n");
  const Diffed diffed = diffOf(dir, &old, joined(after, "\n"));
  EXPECT_TRUE(diffed.differs);
  EXPECT_EQ(diffed.text,
            "--- a/f.txt\n+++ b/f.txt\n@@ -7,11 +7,11 @@\n line 7\n line 8\n line 9\n"
            "-line 10\n+changed 10\n line 11\n line 12\n line 13\n-line 14\n+changed 14\n"
            " line 15\n line 16\n line 17\n");
}

TEST(FileDiff, LineEndsAloneAreOneHeaderLine) {
  test::TempDir dir;
  const std::string old = "a\nb\nc\n";
  EXPECT_EQ(diffOf(dir, &old, "a\r\nb\r\nc\r\n").text,
            "--- a/f.txt\n+++ b/f.txt\nline ends: LF -> CR LF\n");
  // Here both kinds of change meet: "a" only lost or gained nothing in its text and stays context,
  // while b to B makes a hunk after the line-end header.
  const std::string mixed = "a\r\nb\n";
  EXPECT_EQ(diffOf(dir, &mixed, "a\r\nB\r\n").text,
            "--- a/f.txt\n+++ b/f.txt\nline ends: mixed -> CR LF\n@@ -1,2 +1,2 @@\n a\n-b\n+B\n");
}

TEST(FileDiff, ColouredForATerminal) {
  test::TempDir dir;
  const std::string old = "a\nb\n";
  test::writeFile(dir.path() / "old", old);
  test::writeFile(dir.path() / "new", "a\nc\n");
  DiffOutput out;
  // Colour has to be set before the call, so this test fills its own DiffOutput. Its spill leaves
  // the text where it is, and the check finds everything in out.text.
  out.colour = true;
  out.spill = [](std::string&) {};
  std::string err;
  ASSERT_TRUE(
      diffFiles((dir.path() / "old").string(), (dir.path() / "new").string(), "f.txt", out, &err));
  EXPECT_EQ(out.text,
            "\x1b[1m--- a/f.txt\n+++ b/f.txt\x1b[m\n\x1b[36m@@ -1,2 +1,2 @@\x1b[m\n a\n"
            "\x1b[31m-b\x1b[m\n\x1b[32m+c\x1b[m\n");
}

// "line FIRST" to "line LAST", each ended by `end`.
std::string numbered(int first, int last, const char* end = "\n") {
  std::string out;
  for (int i = first; i <= last; ++i)
    out += "line " + std::to_string(i) + end;
  return out;
}

// Files alike but for a stretch: the lines alike at either end are skipped unread by the
// line compare, and the hunk still has its numbers and context. 200,000 lines are over a
// MiB, more than one block of the byte compare.
TEST(FileDiff, StretchesAlikeAtEitherEndKeepTheHunkAsItWas) {
  const std::string many = numbered(1, 200000);
  const std::string manyCrLf = numbered(1, 200000, "\r\n");
  // `hunks` leaves out the two file headers, which the check puts in front. In the inserted-lines
  // case, six context lines and two new ones give the counts 6 and 8; at either end of a file the
  // context is cut short.
  struct Case {
    const char* what;
    std::string before, after, hunks;
  };
  const Case cases[] = {
      {"one line changed deep inside", many,
       numbered(1, 123455) + "changed\n" + numbered(123457, 200000),
       "@@ -123453,7 +123453,7 @@\n line 123453\n line 123454\n line 123455\n-line 123456\n"
       "+changed\n line 123457\n line 123458\n line 123459\n"},
      {"CR LF, one line changed", manyCrLf,
       numbered(1, 99999, "\r\n") + "changed\r\n" + numbered(100001, 200000, "\r\n"),
       "@@ -99997,7 +99997,7 @@\n line 99997\n line 99998\n line 99999\n-line 100000\n"
       "+changed\n line 100001\n line 100002\n line 100003\n"},
      {"lines put in, so the lengths differ", many,
       numbered(1, 150000) + "new 1\nnew 2\n" + numbered(150001, 200000),
       "@@ -149998,6 +149998,8 @@\n line 149998\n line 149999\n line 150000\n+new 1\n+new 2\n"
       " line 150001\n line 150002\n line 150003\n"},
      {"a line added at the end", many, many + "last\n",
       "@@ -199998,3 +199998,4 @@\n line 199998\n line 199999\n line 200000\n+last\n"},
      {"the last line, without a line end, changed", many + "end", many + "End",
       "@@ -199998,4 +199998,4 @@\n line 199998\n line 199999\n line 200000\n-end\n+End\n"},
      {"the first line changed", "a\n" + many, "b\n" + many,
       "@@ -1,4 +1,4 @@\n-a\n+b\n line 1\n line 2\n line 3\n"},
      {"within the first lines", "x\ny\nz\n", "x\nY\nz\n", "@@ -1,3 +1,3 @@\n x\n-y\n+Y\n z\n"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    const Diffed diffed = diffOf(dir, &c.before, c.after);
    EXPECT_TRUE(diffed.differs) << c.what;
    EXPECT_EQ(diffed.text, "--- a/f.txt\n+++ b/f.txt\n" + c.hunks) << c.what;
  }
}

// One changed byte in a long run of equal lines, and a line end that differs only there:
// the line-end header counts the lines on both sides of the skipped stretches.
TEST(FileDiff, LineEndsAreCountedAcrossTheStretchesAlike) {
  test::TempDir dir;
  const std::string before = numbered(1, 100000, "\r\n");
  const std::string after =
      numbered(1, 50000, "\r\n") + "line 50001\n" + numbered(50002, 100000, "\r\n");
  EXPECT_EQ(diffOf(dir, &before, after).text,
            "--- a/f.txt\n+++ b/f.txt\nline ends: CR LF -> mixed\n");
  // An unended last line is reported apart from the ends of the others, so CR LF elsewhere doesn't
  // become "mixed".
  const std::string noEnd = before + "tail";
  EXPECT_EQ(diffOf(dir, &noEnd, before + "tail\r\n").text,
            "--- a/f.txt\n+++ b/f.txt\nline ends: CR LF, the last line without -> CR LF\n");
}

TEST(FileDiff, NewFileIsAllAdded) {
  test::TempDir dir;
  EXPECT_EQ(diffOf(dir, nullptr, "x\r\ny\r\n").text,
            "--- /dev/null\n+++ b/f.txt\n@@ -0,0 +1,2 @@\n+x\n+y\n");
}

// Random files and random edits, among lines that repeat: the diff, applied to the old
// lines, must give the new ones, whatever stretches it found.
TEST(FileDiff, AppliedDiffGivesTheNewFile) {
  // The fixed seed makes a failing round repeatable, as the standard lays down the sequence
  // mt19937 gives.
  std::mt19937 random(20261216);
  test::TempDir dir;
  const Lines words = {"", "a", "b", "<p>", "</p>", "footer", "x y z"};
  for (int round = 0; round < 300; ++round) {
    Lines before;
    // Rounds 0 to 279 have at most 59 lines and may be empty; the last 20 have up to 29,999.
    const int size = static_cast<int>(random() % (round < 280 ? 60 : 30000));
    for (int i = 0; i < size; ++i)
      before.push_back(random() % 3 ? "line " + std::to_string(random() % 1000)
                                    : words[random() % words.size()]);
    Lines after;
    for (std::size_t i = 0; i < before.size(); ++i) {
      // Values 4 to 11 keep the line, so about a quarter of the lines are candidates for an edit,
      // and hunks fall both close together and apart.
      switch (random() % 12) {
        case 0:
          break;  // removed
        case 1:
          after.push_back("new " + std::to_string(random() % 50));
          after.push_back(before[i]);
          break;
        case 2:
          after.push_back(before[i] + " changed");
          break;
        case 3:
          if (random() % 20 == 0) {  // a long block moved in, as a transplant does
            for (int k = 0; k < 500; ++k)
              after.push_back("block " + std::to_string(k));
          }
          after.push_back(before[i]);
          break;
        default:
          after.push_back(before[i]);
      }
    }
    // With the same line ends on both sides, what is alike at either end is skipped.
    const std::string old = joined(before, "\n");
    const Diffed diffed = diffOf(dir, &old, joined(after, round % 2 ? "\n" : "\r\n"));
    ASSERT_EQ(applied(before, diffed.text), after) << "round " << round;
    // Even rounds change LF to CR LF, so equal lines may still bring a line-end header; only a
    // hunk would be wrong.
    if (before == after)
      EXPECT_EQ(diffed.text.find("@@"), std::string::npos);
  }
}

}  // namespace
}  // namespace tamblo
