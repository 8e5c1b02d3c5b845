#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "fake_files.h"
#include "host_files.h"
#include "operations.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

using test::hostFiles;

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

#ifndef _WIN32
// Readies the entry a.txt of a section that replaces "a" with "b" from dir/src into dir/dst.
void replaceAWithB(State& state, const TempDir& dir) {
  state.findText = "a";
  state.replaceText = "b";
  state.sourcePath = (dir.path() / "src").string();
  state.targetPath = (dir.path() / "dst").string();
  state.scriptLine = "a.txt";
}

// A source that changes while it is read: a file that another thread keeps appending to
// from before the replacement opens it until after it is done.
TEST(TxtContentReplace, ASourceThatChangesWhileReadKeepsTheOldTarget) {
  TempDir dir;
  writeFile(dir.path() / "src" / "a.txt", std::string(std::size_t{8} << 20, 'a'));
  writeFile(dir.path() / "dst" / "a.txt", "old target");

  std::atomic<bool> done{false};
  std::atomic<int> appended{0};
  std::thread writer([&] {
    std::ofstream out(dir.path() / "src" / "a.txt", std::ios::binary | std::ios::app);
    while (!done.load()) {
      out << 'a' << std::flush;
      ++appended;
    }
  });
  while (appended.load() < 100)
    std::this_thread::yield();

  State state(hostFiles());
  replaceAWithB(state, dir);
  testing::internal::CaptureStdout();
  const bool replaced = txt_content_replace(state);
  const std::string output = testing::internal::GetCapturedStdout();
  done.store(true);
  writer.join();

  EXPECT_FALSE(replaced);
  EXPECT_EQ(output, state.sourcePath + "\\a.txt Replace error, sorry.\n");
  EXPECT_EQ(readFile(dir.path() / "dst" / "a.txt"), "old target");
  EXPECT_EQ(test::entryCount(dir.path() / "dst"), 1u);
}

// What the file system refuses fails the entry with its cause and writes nothing: a
// target directory that cannot be made, a full disk where the target would go.
TEST(TxtContentReplace, WhatTheFileSystemRefusesFailsTheEntry) {
  using Call = test::FakeFiles::Call;
  const struct {
    Call call;
    int error;
    const char* target;  // under dir/, with a.txt in it
    const char* cause;
  } cases[] = {
      {Call::makeDirectory, EACCES, "new", "its directory cannot be made"},
      {Call::placeToWrite, ENOSPC, "dst", "No space left on device"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    writeFile(dir.path() / "src" / "a.txt", "a");
    writeFile(dir.path() / "dst" / "a.txt", "old target");
    test::FakeFiles files;
    files.fail(c.call, c.target, c.error);
    State state(files);
    replaceAWithB(state, dir);
    state.targetPath = (dir.path() / c.target).string();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(txt_content_replace(state)) << c.cause;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(state.failure, "open " + state.targetPath + "\\a.txt failed: " + c.cause);
    EXPECT_EQ(readFile(dir.path() / "dst" / "a.txt"), "old target");
    EXPECT_FALSE(fs::exists(dir.path() / "new"));
    EXPECT_EQ(test::entryCount(dir.path() / "dst"), 1u);
  }
}

// A FIFO as source would wait for a writer for ever: it is refused at once, and the
// target stays.
TEST(TxtContentReplace, AFifoSourceIsRefusedWithoutWaiting) {
  TempDir dir;
  fs::create_directories(dir.path() / "src");
  ASSERT_EQ(::mkfifo((dir.path() / "src" / "a.txt").c_str(), 0600), 0);
  writeFile(dir.path() / "dst" / "a.txt", "old target");
  State state(hostFiles());
  replaceAWithB(state, dir);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(txt_content_replace(state));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "open " + state.sourcePath + "\\a.txt failed.\n");
  EXPECT_EQ(state.failure, "open " + state.sourcePath + "\\a.txt failed: not a regular file");
  EXPECT_EQ(readFile(dir.path() / "dst" / "a.txt"), "old target");
}
#endif

// Readies the entry a.txt of a section that replaces "foo" with "bar" from dir/src, which
// holds `source` as a.txt, into dir/dst.
void replaceFooWithBar(State& state, const TempDir& dir, const std::string& source) {
  writeFile(dir.path() / "src" / "a.txt", source);
  fs::create_directories(dir.path() / "dst");
  state.findText = "foo";
  state.replaceText = "bar";
  state.sourcePath = (dir.path() / "src").string();
  state.targetPath = (dir.path() / "dst").string();
  state.scriptLine = "a.txt";
}

// By default the target is CR LF text, cut at 0x1A; kept line ends change only the
// replaced bytes, whatever the line ends around them.
TEST(TxtContentReplace, WritesCrLfUnlessLineEndsAreKept) {
  const std::string source("a foo\nb foo\r\nfoo\rc\x1a foo\n");
  struct LineEndsCase {
    bool keep;
    std::string target;
  };
  const LineEndsCase cases[] = {
      {false, "a bar\r\nb bar\r\nbar\rc"},
      {true, "a bar\nb bar\r\nbar\rc\x1a bar\n"},
  };
  for (const LineEndsCase& c : cases) {
    TempDir dir;
    State state(hostFiles());
    state.keepLineEnds = c.keep;
    replaceFooWithBar(state, dir, source);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(txt_content_replace(state));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(" successed!"), std::string::npos);
    EXPECT_EQ(readFile(dir.path() / "dst" / "a.txt"), c.target) << c.keep;
  }
}

// A check learns what each source held: how often the find text occurs, and whether the
// lines end in LF alone, which the run writes as CR LF. Large sources go to both threads.
// A real run notes nothing.
TEST(TxtContentReplace, ACheckNotesOccurrencesAndLfSources) {
  auto repeated = [](std::string_view line, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
      text += line;
    return text;
  };
  constexpr std::size_t kLarge = 400'000;  // lines of 8 bytes or more: over 3 MiB
  struct FindingsCase {
    std::string source;
    RunKind kind;
    bool keep;
    std::size_t files, replacements;
    bool lf;
  };
  const FindingsCase cases[] = {
      {"a foo\nfoo\n", RunKind::check, false, 1, 2, true},
      {"\nfoo\r\n", RunKind::check, false, 1, 1, true},
      {"a foo\r\nb foo\n", RunKind::check, false, 1, 2, false},
      {"nothing here\n", RunKind::check, false, 1, 0, true},
      {"foo without a line end", RunKind::check, false, 1, 1, false},
      {"foo\n", RunKind::check, true, 1, 1, false},
      {repeated("foo bar\n", kLarge), RunKind::check, false, 1, kLarge, true},
      {repeated("foo bar\r\n", kLarge), RunKind::check, false, 1, kLarge, false},
      {"a foo\nfoo\n", RunKind::run, false, 0, 0, false},
  };
  for (const FindingsCase& c : cases) {
    TempDir dir;
    State state(hostFiles());
    state.kind = c.kind;
    state.keepLineEnds = c.keep;
    replaceFooWithBar(state, dir, c.source);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(txt_content_replace(state));
    testing::internal::GetCapturedStdout();
    const std::string shown = c.source.substr(0, 12);
    EXPECT_EQ(state.findings.files, c.files) << shown;
    EXPECT_EQ(state.findings.replacements, c.replacements) << shown;
    EXPECT_EQ(state.findings.lfSource, c.lf ? state.sourcePath + "\\a.txt" : "") << shown;
  }
}

}  // namespace
}  // namespace tamblo
