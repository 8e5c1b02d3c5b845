#include "text_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host_files.h"
#include "temp_dir.h"
#include "wine.h"

#ifndef _WIN32
#include <fcntl.h>

#include "file_size_limit.h"
#endif

namespace tamblo {
namespace {

using test::hostFiles;

using test::readFile;
using test::runningUnderWine;
using test::TempDir;
using test::writeFile;

std::string decodeAll(const std::string& path, std::size_t block, LineEnds ends) {
  TextReader reader(block, ends);
  EXPECT_TRUE(reader.open(hostFiles(), path));
  std::string out;
  for (std::string_view piece = reader.block(); !piece.empty(); piece = reader.block()) {
    out += piece;
  }
  return out;
}

struct DecodeCase {
  const char* name;
  std::string raw;
  std::string text;
};

// Kept line ends read every case's bytes as they are.
TEST(TextReader, DecodesAtEveryBlockSize) {
  const DecodeCase cases[] = {
      {"crlf pairs", std::string("one\r\ntwo\r\n"), "one\ntwo\n"},
      {"lf only", "one\ntwo\n", "one\ntwo\n"},
      {"lone cr kept", "a\rb\r", "a\rb\r"},
      {"cr cr lf", "a\r\r\nb", "a\r\nb"},
      {"0x1a ends the text",
       std::string("ab\x1a"
                   "cd\r\n",
                   7),
       "ab"},
      {"0x1a right after cr", std::string("a\r\x1a\n", 4), "a\r"},
      {"nul and 0xff are data",
       std::string("x\0y\xff"
                   "z",
                   5),
       std::string("x\0y\xff"
                   "z",
                   5)},
      {"empty", "", ""},
      {"cr at the very end", "abc\r", "abc\r"},
  };
  TempDir dir;
  for (const DecodeCase& c : cases) {
    writeFile(dir.path() / "f", c.raw);
    // Tiny blocks put every CR LF pair across a block edge at least once.
    for (std::size_t block : {2u, 3u, 4u, 7u, 64u * 1024u}) {
      EXPECT_EQ(decodeAll((dir.path() / "f").string(), block, LineEnds::crlf), c.text)
          << c.name << ", block " << block;
      EXPECT_EQ(decodeAll((dir.path() / "f").string(), block, LineEnds::kept), c.raw)
          << c.name << ", kept, block " << block;
    }
  }
}

TEST(TextReader, ReadsLinesWithoutLengthLimit) {
  TempDir dir;
  std::string longLine(5000, 'x');
  writeFile(dir.path() / "f", longLine + "\r\nshort\nlast");
  TextReader reader(16);
  ASSERT_TRUE(reader.open(hostFiles(), (dir.path() / "f").string()));
  std::string line;
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, longLine);
  line.clear();
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "short");
  line.clear();
  ASSERT_TRUE(reader.readLine(line));  // a last line without a line end
  EXPECT_EQ(line, "last");
  line.clear();
  EXPECT_FALSE(reader.readLine(line));
  EXPECT_FALSE(reader.readLine(line));  // stays ended
  EXPECT_TRUE(reader.peek().empty());
}

TEST(TextReader, EndsAtALineLongerThanTheLimit) {
  struct LimitCase {
    const char* name;
    std::string raw;
    std::vector<std::string> lines;  // read before the end
    bool tooLong;
  };
  const std::string ten(10, 'x');
  const LimitCase cases[] = {
      {"at the limit", ten + "\n" + ten, {ten, ten}, false},
      {"at the limit with crlf", ten + "\r\n", {ten}, false},
      {"one past it", "ab\n" + ten + "y\nc\n", {"ab"}, true},
      {"one past it at the end", ten + "y", {}, true},
      {"far past it", std::string(100000, 'x') + "\nc\n", {}, true},
  };
  TempDir dir;
  for (const LimitCase& c : cases) {
    writeFile(dir.path() / "f", c.raw);
    for (std::size_t block : {2u, 3u, 7u, 64u * 1024u}) {
      TextReader reader(block);
      ASSERT_TRUE(reader.open(hostFiles(), (dir.path() / "f").string()));
      std::vector<std::string> lines;
      std::string line;
      while (reader.readLine(line, nullptr, 10)) {
        lines.push_back(line);
        line.clear();
      }
      EXPECT_EQ(lines, c.lines) << c.name << ", block " << block;
      EXPECT_EQ(reader.lineTooLong(), c.tooLong) << c.name << ", block " << block;
      EXPECT_FALSE(reader.failed()) << c.name;
      if (c.tooLong) {
        EXPECT_EQ(line, ten) << c.name;  // the limit's worth, no more
        // Nothing after the long line is read.
        EXPECT_FALSE(reader.readLine(line)) << c.name;
        EXPECT_TRUE(reader.peek().empty()) << c.name;
      }
    }
  }
}

TEST(TextReader, TakesNoRoomPastTheLimit) {
  // A string that doubles its room would take twice the limit near it.
  TempDir dir;
  writeFile(dir.path() / "f", std::string(300000, 'x'));
  for (std::size_t limit : {std::size_t{70000}, std::size_t{131072}, std::size_t{200001}}) {
    TextReader reader(4096);
    ASSERT_TRUE(reader.open(hostFiles(), (dir.path() / "f").string()));
    std::string line;
    EXPECT_FALSE(reader.readLine(line, nullptr, limit));
    EXPECT_TRUE(reader.lineTooLong());
    EXPECT_EQ(line.size(), limit);
    EXPECT_LE(line.capacity(), limit + 15) << limit;
  }
}

TEST(TextReader, TellsWhichLinesHadTheirLineFeed) {
  struct LinesCase {
    LineEnds ends;
    std::vector<std::string> lines;
  };
  const std::string raw = "a\r\nb\x1a\r\n\nc";
  const LinesCase cases[] = {
      {LineEnds::crlf, {"a", "b"}},
      {LineEnds::kept, {"a\r", "b\x1a\r", "", "c"}},
  };
  TempDir dir;
  writeFile(dir.path() / "f", raw);
  for (const LinesCase& c : cases) {
    TextReader reader(3, c.ends);
    ASSERT_TRUE(reader.open(hostFiles(), (dir.path() / "f").string()));
    // "b" ends at 0x1A when read as CR LF text: a last line without its line feed.
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      std::string line;
      bool ended = false;
      ASSERT_TRUE(reader.readLine(line, &ended)) << i;
      EXPECT_EQ(line, c.lines[i]) << i;
      EXPECT_EQ(ended, i + 1 < c.lines.size()) << i;
    }
    std::string line;
    bool ended = true;
    EXPECT_FALSE(reader.readLine(line, &ended));
    EXPECT_FALSE(ended);
  }
}

TEST(TextReader, TellsWhetherTheFirstLineEndsInLfAlone) {
  struct FirstLineCase {
    std::string raw;
    bool lf;
  };
  const FirstLineCase cases[] = {
      {"a\nb\r\n", true},     {"\n", true}, {"a\r\nb\n", false},
      {"no line end", false}, {"", false},  {"a\x1a\n", false},  // the text ends at 0x1A
  };
  TempDir dir;
  TextReader reader;
  for (const FirstLineCase& c : cases) {
    // One reader for all: each file opened tells of itself alone.
    writeFile(dir.path() / "f", c.raw);
    ASSERT_TRUE(reader.open(hostFiles(), (dir.path() / "f").string()));
    while (!reader.block().empty()) {
    }
    EXPECT_EQ(reader.linesEndInLf(), c.lf) << c.raw;
  }
}

TEST(TextReader, ReadsWhatTheFileHeldWhenOpened) {
  // What is added later is left for the stamp to tell, at every block size.
  for (const std::size_t block : {std::size_t{2}, std::size_t{3}, TextReader::kDefaultBlock}) {
    for (const LineEnds ends : {LineEnds::crlf, LineEnds::kept}) {
      TempDir dir;
      const std::string path = (dir.path() / "a.txt").string();
      writeFile(path, "one\r\ntwo\r");
      TextReader reader(block, ends);
      ASSERT_TRUE(reader.open(hostFiles(), path));
      writeFile(path, "one\r\ntwo\r\nthree\n");
      std::string text;
      for (std::string_view piece = reader.block(); !piece.empty(); piece = reader.block())
        text += piece;
      EXPECT_EQ(text, ends == LineEnds::kept ? "one\r\ntwo\r" : "one\ntwo\r") << block;
      EXPECT_FALSE(reader.failed());
      EXPECT_NE(fileStamp(reader.descriptor()), reader.openedStamp());
    }
  }
}

TEST(TextReader, RefusesMissingFilesAndDirectories) {
  TempDir dir;
  TextReader reader;
  EXPECT_FALSE(reader.open(hostFiles(), (dir.path() / "missing").string()));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
  EXPECT_FALSE(reader.open(hostFiles(), dir.str()));
  EXPECT_FALSE(reader.open(hostFiles(), ""));
}

// Twins of a writer write to its file, each after a wait before its first write (once,
// however many blocks follow); one that is refused writes nothing and fails.
TEST(TextWriter, TwinsWaitOnceBeforeTheirFirstWrite) {
  TempDir dir;
  TextWriter writer;
  ASSERT_TRUE(writer.open(hostFiles(), (dir.path() / "out").string()));
  std::unique_ptr<TextWriter> first = writer.twin(8);
  std::unique_ptr<TextWriter> second = writer.twin(8);
  std::unique_ptr<TextWriter> refused = writer.twin(8);
  ASSERT_TRUE(first && second && refused);
  int waits = 0;
  first->holdWritesUntil([&] {
    ++waits;
    return true;
  });
  refused->holdWritesUntil([] { return false; });
  first->write("the first twin's line, many blocks long\n");
  refused->write("refused, and more than a block\n");
  EXPECT_TRUE(first->flush());
  second->write("second\n");
  EXPECT_TRUE(second->flush());
  EXPECT_FALSE(refused->flush());
  EXPECT_EQ(refused->error(), ECANCELED);
  EXPECT_EQ(waits, 1);
  first.reset();
  second.reset();
  refused.reset();
  ASSERT_TRUE(writer.close());
  EXPECT_EQ(readFile(dir.path() / "out"), "the first twin's line, many blocks long\r\nsecond\r\n");
}

TEST(TextWriter, WritesLineFeedsAsCrLfUnlessKept) {
  struct WriteCase {
    LineEnds ends;
    std::string bytes;
  };
  const WriteCase cases[] = {
      {LineEnds::crlf, std::string("one\r\ntwo\r\r\nthree\r\n\0\xff\r\x1a", 22) + "four\r\n"},
      {LineEnds::kept, std::string("one\ntwo\r\nthree\n\0\xff\r\x1a", 19) + "four\n"},
  };
  TempDir dir;
  const std::string path = (dir.path() / "out").string();
  for (const WriteCase& c : cases) {
    for (std::size_t block : {2u, 5u, 64u * 1024u}) {
      TextWriter writer(block, c.ends);
      ASSERT_TRUE(writer.open(hostFiles(), path));
      writer.write("one\ntwo\r\nthree");
      writer.put('\n');
      writer.write(std::string("\0\xff\r\x1a", 4));
      writer.writeLine("four");
      ASSERT_TRUE(writer.close());
      EXPECT_EQ(readFile(path), c.bytes) << block;
    }
  }
}

TEST(TextWriter, WritesManyBlocksInOrder) {
  // Past the first block, blocks go out in the background while the next fills.
  TempDir dir;
  const std::string path = (dir.path() / "out").string();
  std::string whole;
  for (int i = 0; whole.size() < 100000; ++i)
    whole += "line " + std::to_string(i) + (i % 7 ? "\n" : "\r");
  for (std::size_t block : {2u, 37u, 4096u}) {
    // Under Wine each block costs a round trip between the threads of milliseconds: there
    // each writer's text is at most a thousand blocks long, not fifty thousand.
    const std::string text = runningUnderWine() ? whole.substr(0, 1000 * block) : whole;
    TextWriter writer(block);
    ASSERT_TRUE(writer.open(hostFiles(), path));
    for (std::size_t at = 0; at < text.size(); at += 1000)
      writer.write(std::string_view(text).substr(at, 1000));
    writer.writeLine(std::string(3 * block, 'x'));  // longer than the buffer: written in line
    writer.write("end");
    ASSERT_TRUE(writer.close());
    std::string expected;
    for (char c : text)
      expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    expected += std::string(3 * block, 'x') + "\r\nend";
    EXPECT_EQ(readFile(path), expected) << block;
  }
}

// Edits of bytes already in the buffer go out in their place, also once the buffer holds
// as many edits as it may and goes out early, in line or in the background; a full disk
// fails them as it fails any write.
TEST(TextWriter, WritesEditsInPlaceOfTheBytesTheyReplace) {
  TempDir dir;
  const std::string path = (dir.path() / "out").string();
  std::vector<std::string> targets = {path};
#ifndef _WIN32
  targets.emplace_back("/dev/full");
#endif
  for (const std::string& target : targets) {
    TextWriter writer(std::size_t{64} * 1024, LineEnds::kept);
    // A device is never a file the writer opens itself.
#ifndef _WIN32
    if (target != path)
      writer.attach(Descriptor(::open(target.c_str(), O_WRONLY | O_CLOEXEC)));
    else
#endif
      ASSERT_TRUE(writer.open(hostFiles(), target));
    ASSERT_TRUE(writer.isOpen());
    std::string expected;
    for (std::size_t i = 0; i < 3000; ++i) {
      const std::span<char> room = writer.room(8);
      if (i == TextWriter::kMaxEdits && target == path)
        EXPECT_EQ(std::filesystem::file_size(path), expected.size());
      std::memcpy(room.data(), "abcdefgh", 8);
      const std::string text(i % 3, '-');
      writer.replaceInBuffer(room.data() + 2, 2, text);
      writer.commit(room.data() + 8);
      expected += "ab" + text + "efgh";
    }
    writer.write("end");
    if (target != path) {
      EXPECT_FALSE(writer.close());
      continue;
    }
    ASSERT_TRUE(writer.close());
    EXPECT_EQ(readFile(path), expected + "end");
  }
}

#ifndef _WIN32
TEST(TextWriter, ReportsAWriteThatFails) {
  // Every write to /dev/full fails for want of space, whether in line or in the background.
  for (std::size_t block : {std::size_t{64}, TextWriter::kDefaultBlock}) {
    TextWriter writer(block);
    writer.attach(Descriptor(::open("/dev/full", O_WRONLY | O_CLOEXEC)));
    ASSERT_TRUE(writer.isOpen());
    for (int i = 0; i < 100; ++i)
      writer.write("some text that will not fit\n");
    EXPECT_FALSE(writer.close()) << block;
    EXPECT_FALSE(writer.ok());
  }
}

TEST(TextWriter, AFailedWriteShowsBeforeTheClose) {
  // Once a block cannot be written, in line or in the background, ok() says so at once
  // and nothing more is written: a full disk stops a large output early.
  TempDir dir;
  const std::string path = (dir.path() / "out").string();
  TextWriter writer(std::size_t{64} * 1024);
  ASSERT_TRUE(writer.open(hostFiles(), path));
  int pieces = 0;
  {
    test::FileSizeLimit limit(rlim_t{256} * 1024);
    for (; pieces < 64 && writer.ok(); ++pieces)
      writer.write(std::string(std::size_t{64} * 1024, 'x'));
    EXPECT_FALSE(writer.close());
  }
  EXPECT_LT(pieces, 10);
  EXPECT_EQ(writer.error(), EFBIG);
}
#endif

#ifndef _WIN32
// A file opened for writing whose data another name shares is a new file: emptying it
// would empty the other name too.
TEST(TextWriter, OpenLeavesDataOtherNamesShare) {
  namespace fs = std::filesystem;
  TempDir dir;
  const fs::path list = dir.path() / "list.txt";
  const fs::path other = dir.path() / "other.txt";
  writeFile(other, "other\r\n");
  fs::create_hard_link(other, list);
  writeFile(dir.path() / "alone.txt", std::string(1000, 'x'));
  for (const fs::path& path : {list, dir.path() / "alone.txt"}) {
    TextWriter writer;
    ASSERT_TRUE(writer.open(hostFiles(), path.string()));
    writer.write("new\n");
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(readFile(path), "new\r\n");
  }
  EXPECT_EQ(readFile(other), "other\r\n");
  EXPECT_EQ(fs::hard_link_count(other), 1u);
}
#endif

TEST(TextWriter, ReportsAFailedOpen) {
  TempDir dir;
  TextWriter writer;
  EXPECT_FALSE(writer.open(hostFiles(), (dir.path() / "no" / "such" / "dir").string()));
  EXPECT_FALSE(writer.isOpen());
}

}  // namespace
}  // namespace tamblo
