#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <string>

#include "atomic_file.h"
#include "host_files.h"
#include "journal.h"
#include "temp_dir.h"

namespace tamblo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

struct Target {
  const char* name;
  const char* old;  // null: no file there
  bool hidden;      // Windows only: the old file is hidden, and so is the new one
};

const Target kTargets[] = {
    {"new.txt", nullptr, false},
    {"old.txt", "old\r\n", false},
#ifdef _WIN32
    {"hidden.txt", "old hidden\r\n", true},
#endif
};

// What a journal notes of a file placed is the file as it stands in the target's place
// afterwards, and what it keeps of the old one puts it back as it was.
TEST(Journal, NotesEachFileAsItIsPlaced) {
  for (const Target& t : kTargets) {
    SCOPED_TRACE(t.name);
    TempDir dir, state;
    const std::string target = dir.str() + kSeparator + t.name;
    if (t.old)
      writeFile(target, t.old);
#ifdef _WIN32
    if (t.hidden)
      ASSERT_TRUE(::SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
#endif
    FileIdentity was;
    ASSERT_EQ(identityOf(target, &was), t.old != nullptr);

    Journal journal;
    std::string err;
    ASSERT_TRUE(journal.begin(state.str(), dir.str() + kSeparator + "s.tmb", 10, &err)) << err;
    JournaledFiles files(test::hostFiles(), journal);
    AtomicFile file(files, target);
    ASSERT_TRUE(file.open());
    file.writer().write("new\n");
    ASSERT_TRUE(file.commit()) << file.error();

    const JournalRun run = journal.readBack();
    ASSERT_EQ(run.records.size(), 1u);
    const JournalRecord& record = run.records[0];
    FileIdentity placed;
    ASSERT_TRUE(identityOf(target, &placed));
    EXPECT_TRUE(record.now == placed) << "the file placed is not the one noted";
    EXPECT_EQ(record.kind, t.old ? JournalRecord::Kind::replaced : JournalRecord::Kind::created);
    if (!t.old) {
      ASSERT_TRUE(removeCreated(target));
      EXPECT_FALSE(fs::exists(target));
      continue;
    }
    EXPECT_TRUE(record.old == was) << "the old file noted is not the one that was there";
    const std::string kept = journal.directory() + kSeparator + std::to_string(record.number);
    EXPECT_EQ(readFile(kept), t.old);
    ASSERT_TRUE(putBack(kept, target, record.copied));
    EXPECT_EQ(readFile(target), t.old);
    FileIdentity back;
    ASSERT_TRUE(identityOf(target, &back));
    EXPECT_EQ(back.modified, was.modified);
    EXPECT_EQ(back.mode, was.mode);
  }
}

// A run's index stays locked while the run goes, yet can be read, and is free after it.
TEST(Journal, HoldsItsIndexLockedWhileItGoes) {
  TempDir state;
  JournalRun run;
  RunLock lock;
  {
    Journal journal;
    std::string err;
    ASSERT_TRUE(journal.begin(state.str(), "s.tmb", 10, &err)) << err;
    run.directory = journal.directory();
    EXPECT_FALSE(lock.take(run));
    const std::vector<JournalRun> runs = readRuns(state.str());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].readable);
    ASSERT_TRUE(journal.end("complete", nullptr));
    EXPECT_FALSE(lock.take(run)) << "taken while the run holds it";
  }
  EXPECT_TRUE(lock.take(run));
  EXPECT_EQ(readRuns(state.str())[0].ending, "complete");
}

// Old runs go as new ones begin, the newest kept.
TEST(Journal, KeepsAsManyRunsAsAsked) {
  TempDir state;
  std::vector<std::string> made;
  for (int i = 0; i < 4; ++i) {
    Journal journal;
    std::string err;
    ASSERT_TRUE(journal.begin(state.str(), "s.tmb", 2, &err)) << err;
    made.push_back(journal.directory());
  }
  const std::vector<JournalRun> runs = readRuns(state.str());
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].directory, made[3]);
  EXPECT_EQ(runs[1].directory, made[2]);
  EXPECT_EQ(test::entryCount(state.path()), 2u) << "a run left half removed";
}

}  // namespace
}  // namespace tamblo
