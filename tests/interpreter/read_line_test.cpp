/*
 * Checks the lines readLine cuts from a script and how it fails when there are no more. Most cases
 * write bytes to a temporary file, open it through a TextReader with 4-byte blocks and compare the
 * lines collected until the first failure. The others call readLine directly, for a length limit
 * and for a stream that was never opened. In each, a failed read must leave the caller's string
 * empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_files.h"
#include "read_line.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

using test::hostFiles;

using test::TempDir;
using test::writeFile;

// Every line readLine delivers, until it fails; then one more read, which must fail too.
std::vector<std::string> readAll(const std::string& bytes) {
  TempDir dir;
  writeFile(dir.path() / "script", bytes);
  TextReader stream(4);  // a tiny block so that lines cross block edges
  EXPECT_TRUE(stream.open(hostFiles(), (dir.path() / "script").string()));
  std::vector<std::string> lines;
  std::string line;
  while (readLine(stream, line))
    lines.push_back(line);
  EXPECT_TRUE(line.empty());
  EXPECT_FALSE(readLine(stream, line));
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(ReadLine, DeliversScriptLines) {
  const std::string longLine(299, 'x');
  // The NUL case needs its byte count of 9: a std::string built from a bare literal stops at the
  // first NUL, and the rest would never reach the file.
  const LineCase cases[] = {
      {"empty file", "", {}},
      {"lf ends", "a\nb\n", {"a", "b"}},
      {"crlf ends", "a\r\nb\r\n", {"a", "b"}},
      {"last line without end", "a\nb", {"a", "b"}},
      {"empty lines kept", "\n\na\n", {"", "", "a"}},
      {"cr before crlf survives", "a\r\r\nb", {"a\r", "b"}},
      {"lone cr is text", "a\rb\rc", {"a\rb\rc"}},
      {"0x1a ends the script", std::string("a\nb\x1a\nc\n", 7), {"a", "b"}},
      {"nul cuts the line's text", std::string("ab\0cd\nef\n", 9), {"ab", "ef"}},
      {"299 bytes: no phantom line", longLine + "\n" + "y\n", {longLine, "y"}},
      {"long line whole", longLine + longLine + "\n", {longLine + longLine}},
      {"blanks kept", "  a \t\n", {"  a \t"}},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(readAll(c.bytes), c.lines) << c.name;
  }
}

TEST(ReadLine, EndsAtALineLongerThanTheLimit) {
  TempDir dir;
  writeFile(dir.path() / "script", "[system_command]\n" + std::string(40, 'x') + "\necho\n");
  TextReader stream(4);
  ASSERT_TRUE(stream.open(hostFiles(), (dir.path() / "script").string()));
  std::string line;
  // The limit counts a line without its end: the section name is exactly 16 bytes and passes, the
  // 40 bytes after it do not.
  ASSERT_TRUE(readLine(stream, line, 16));
  EXPECT_EQ(line, "[system_command]");
  EXPECT_FALSE(readLine(stream, line, 16));
  EXPECT_TRUE(stream.lineTooLong());
  EXPECT_TRUE(line.empty());
  EXPECT_FALSE(readLine(stream, line, 16));  // the lines after it are never read
}

TEST(ReadLine, FailsOnAStreamThatIsNotOpen) {
  TextReader stream;
  std::string line = "stale";
  EXPECT_FALSE(readLine(stream, line));
  EXPECT_TRUE(line.empty());
}

}  // namespace
}  // namespace tamblo
