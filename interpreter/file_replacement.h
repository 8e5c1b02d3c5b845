// The write path of a replacement: one source file read, its occurrences of the find
// text replaced, and the new content put in the target's place whole (platform's
// AtomicFile), with the console lines of the entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "atomic_file.h"

#include "directory_cache.h"
#include "durability.h"
#include "text_stream.h"

namespace tamblo {

struct ReplacementFindings;

// One file of a replacement: `source` copied to `target` (script paths) with every
// occurrence of `findText` replaced by `replaceText`.
struct FileReplacement {
  std::string source;
  std::string target;
  std::string_view findText;
  std::string_view replaceText;
  bool ignoreCase = false;
  LineEnds lineEnds = LineEnds::crlf;
  Durability* durability = nullptr;         // told of the target put in place; null: nobody
  ReplacementFindings* findings = nullptr;  // told what the source held; null: nobody
  std::size_t threads = 2;                  // that a large source is shared out to
};

// Why a step failed: its console line, and what a check reports (empty: the same).
struct Failure {
  std::string message;
  std::string reason;
  int error = 0;  // the system's error code, where one caused it
};

// The file a target was put in place of, by device and inode; none (inode 0) where there
// was none, or the host cannot tell.
struct ReplacedFile {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// Carries out one file replacement with its console lines ("SOURCE " and "to TARGET
// successed!"); false, with the failure's line not yet printed, when it failed or the run
// was asked to stop. Paths are found through `paths`, which learns of what it creates.
// `sourceShown`: a try before printed the source's name, and failed for want of room.
// `replaced`, when not null: the identity of the file the target was put in place of.
bool replaceFile(const FileReplacement& job, HostPaths& paths, Failure* failure,
                 bool sourceShown = false, ReplacedFile* replaced = nullptr);

// One file of a replacement made ahead on a worker thread, to be put in place by the
// run's own thread in script order. Whatever is out of the ordinary (a source that is not
// where the script says, a failure, a large file) leaves it unprepared, and the run's
// thread then carries it out as replaceFile() does, console lines and failures included.
struct PreparedReplacement {
  FileReplacement job;
  // Host paths, found by the run's thread.
  std::string sourceFile;
  std::string targetFile;
  bool knownMissing = false;    // the target, as AtomicFile::open() takes it
  bool startWriteback = false;  // AtomicFile::finishWriting()'s
  // What the worker made: the complete new content, unless it left the entry unprepared.
  std::optional<AtomicFile> output;
  FileStamp source;       // as it was read
  ReplacedFile replaced;  // by commitReplacement(), however the entry was carried out
};

// The work of a worker thread: reads, replaces and writes the new content of `entry`
// into a file without a name, touching nothing the run's thread keeps.
void prepareReplacement(PreparedReplacement& entry, FileSystem& files);

// Puts a prepared file in place, making the directories its target needs first, with the
// console lines of replaceFile(); carries out an unprepared one as replaceFile() does.
bool commitReplacement(PreparedReplacement& entry, HostPaths& paths, Failure* failure);

// The failure of a replacement entry whose find text is empty.
inline constexpr const char* kEmptyFindText = "the text you want to replace can't be NULL.";

}  // namespace tamblo
