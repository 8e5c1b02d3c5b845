/*
 * Checks the text form of a run's journal without touching a file: the line writers build an index
 * in memory and parseIndex fills a JournalRun from it. The header comes first, then the records in
 * the order they were made, then the ending and an undo's mark. The tests cover a full round trip,
 * damaged content and content with no header.
 */
#include "journal_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamblo {
namespace {

// The two identities share no value, so mixing up old and new fails the comparison. -4 needs its
// sign kept, and 1798911443678850031 is past 2^53, so it would not survive a trip through a
// double.
JournalRecord replaced(std::string path) {
  JournalRecord record;
  record.kind = JournalRecord::Kind::replaced;
  record.number = 7;
  record.copied = true;
  record.old = {1, 2, 3, -4, 0100644};
  record.now = {5, 6, 7, 1798911443678850031, 0100600};
  record.path = std::move(path);
  return record;
}

TEST(JournalIndex, ReadsBackWhatItWrote) {
  // Names may hold anything but NUL on a POSIX system, the field separator included.
  const std::string hostile = "/t/it's \"q\"\t%41\\\n\r\x7f.txt";
  // A command record keeps its command text in the field that holds the path in other kinds.
  JournalRecord command;
  command.kind = JournalRecord::Kind::command;
  command.line = 12;
  command.path = "echo 100% > a";
  JournalRecord directory;
  directory.kind = JournalRecord::Kind::directory;
  directory.path = "/t/new\tdir";
  const std::string index = indexHeader("/s/%s.tmb", 1798911443, 4242) +
                            indexLine(replaced(hostile)) + indexLine(directory) +
                            indexLine(command) + endingLine("failed at line 3") +
                            undoneLine("taken back");

  JournalRun run;
  parseIndex(index, run);
  ASSERT_TRUE(run.readable);
  EXPECT_EQ(run.script, "/s/%s.tmb");
  EXPECT_EQ(run.started, 1798911443);
  EXPECT_EQ(run.pid, 4242);
  ASSERT_EQ(run.records.size(), 3u);
  // `%41` must come back as those three characters, not as `A`, and the newline must not end the
  // record early.
  EXPECT_EQ(run.records[0].path, hostile);
  EXPECT_EQ(run.records[0].number, 7u);
  EXPECT_TRUE(run.records[0].copied);
  EXPECT_EQ(run.records[0].old, (FileIdentity{1, 2, 3, -4, 0100644}));
  EXPECT_EQ(run.records[0].now, replaced(hostile).now);
  EXPECT_EQ(run.records[1].path, "/t/new\tdir");
  EXPECT_EQ(run.records[2].line, 12u);
  EXPECT_EQ(run.records[2].path, "echo 100% > a");
  EXPECT_EQ(run.ending, "failed at line 3");
  EXPECT_EQ(run.undone, "taken back");
}

// A run killed while writing a record, a full disk or a power loss leave an index whose
// complete lines still count, the room a run keeps ahead of its records included, and an
// undo's mark after them.
TEST(JournalIndex, LeavesOutWhatWasCutShort) {
  const std::string whole = indexHeader("/s.tmb", 1, 2) + indexLine(replaced("/t/a"));
  const std::string next = indexLine(replaced("/t/b"));
  const std::string cut = next.substr(0, next.size() - 6);  // in the path
  const std::string zeros(4096, '\0');
  // `paths` lists the records that must survive. Damage may not hide what follows it: 20 bytes of
  // a line, 4096 zeros and then the whole line for /t/b still give both /t/a and /t/b.
  const struct {
    const char* what;
    std::string content;
    std::vector<std::string> paths;
    std::string undone;
  } cases[] = {
      {"a line without its end", whole + next.substr(0, next.size() - 1), {"/t/a"}, ""},
      {"a line cut in a number", whole + next.substr(0, 12), {"/t/a"}, ""},
      {"room kept after the last line", whole + zeros, {"/t/a"}, ""},
      {"an undo's mark after the room", whole + zeros + undoneLine("undone"), {"/t/a"}, "undone"},
      {"an undo's mark after a line cut short",
       whole + cut + undoneLine("undone"),
       {"/t/a"},
       "undone"},
      {"a whole line after zeros a power loss left",
       whole + cut.substr(0, 20) + zeros + next,
       {"/t/a", "/t/b"},
       ""},
      {"a line that is none", whole + "replaced\t1\tlink\tx y\t.\n", {"/t/a"}, ""},
  };
  for (const auto& c : cases) {
    JournalRun run;
    parseIndex(c.content, run);
    EXPECT_TRUE(run.readable) << c.what;
    std::vector<std::string> paths;
    for (const JournalRecord& record : run.records)
      paths.push_back(record.path);
    EXPECT_EQ(paths, c.paths) << c.what;
    EXPECT_EQ(run.undone, c.undone) << c.what;
    // No case writes an ending, so a fragment must not be taken for one.
    EXPECT_TRUE(run.ending.empty()) << c.what;
  }
}

TEST(JournalIndex, NoHeaderIsNoJournal) {
  // The last content has a script line, which does not make up for a wrong first line.
  for (const std::string content : {std::string(), std::string("tamblo journal"),
                                    std::string("something else\nscript\t/s\n")}) {
    JournalRun run;
    parseIndex(content, run);
    EXPECT_FALSE(run.readable) << content;
  }
}

}  // namespace
}  // namespace tamblo
