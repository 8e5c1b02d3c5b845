/*
 * Compares the text that render() makes of each command value with the exact command line
 * expected, quotes and spaces included.
 */
#include "command.h"

#include <gtest/gtest.h>

namespace tamblo::cmd {
namespace {

TEST(CommandRendering, MatchesTheCommandInterpreterLines) {
  EXPECT_EQ(render(Listing{"D:\\in", "*.txt", "c:\\temp\\old\\myCopyTemp.txt"}),
            "dir /B /A:-D-H-S \"D:\\in\\*.txt\" > c:\\temp\\old\\myCopyTemp.txt");
  // Quotes within the pattern are kept as they are, inside the outer pair.
  EXPECT_EQ(render(Listing{"D:\\in", "\"my file.txt\"", "c:\\temp\\old\\myCopyTemp.txt"}),
            "dir /B /A:-D-H-S \"D:\\in\\\"my file.txt\"\" > c:\\temp\\old\\myCopyTemp.txt");
  EXPECT_EQ(render(Copy{"D:\\in\\a.txt", "D:\\out\\a*.bak"}),
            "copy /Y \"D:\\in\\a.txt\" \"D:\\out\\a*.bak\"");
  // With false as third value the source goes unquoted; the destination keeps its quotes.
  EXPECT_EQ(render(Copy{"c:\\temp\\new\\temp.txt", "d:\\work\\app.cfg", false}),
            "copy /Y c:\\temp\\new\\temp.txt \"d:\\work\\app.cfg\"");
  EXPECT_EQ(render(Pause{}), "pause");
  EXPECT_EQ(render(Shell{"cmd.exe"}), "cmd.exe");
  EXPECT_EQ(render(Shell{"command.exe"}), "command.exe");
}

TEST(CommandRendering, KeepsLongValuesWhole) {
  std::string target(400, 't');
  // The 31 are "copy /Y " (8), the source path (20), a space and two quotes.
  EXPECT_EQ(render(Copy{"c:\\temp\\new\\temp.txt", target, false}).size(), target.size() + 31);
}

}  // namespace
}  // namespace tamblo::cmd
