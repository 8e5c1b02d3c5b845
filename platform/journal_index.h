// The index of a run's journal: a text file of one record a line, appended to as the run
// goes, each record complete before what it tells of happens. A line cut short by a kill
// or a full disk has no line end and is left out when the index is read; zeros (room
// kept ahead of the records, or what a power loss left) are skipped, and the complete
// lines before and after them count. Fields are separated by tabs; in names, `%`, tabs, line ends
// and other control characters are written as `%XX`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamblo {

// Enough of a file to tell whether it is still the one a run left, or the one it found.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;  // the file index on Windows
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since the epoch
  std::uint32_t mode = 0;     // permission bits and type; attributes on Windows
  bool operator==(const FileIdentity&) const = default;
};

// What a run did to one file or directory, or a command line it ran.
struct JournalRecord {
  enum class Kind : std::uint8_t { replaced, created, directory, command };
  Kind kind = Kind::created;
  std::size_t number = 0;  // replaced: the kept old file's name in the run's directory
  bool copied = false;     // replaced: kept as a copy (another file system), not a link
  FileIdentity old;        // replaced: the file that was there
  FileIdentity now;        // replaced, created: the file the run put there
  std::string path;        // host path; command: the command line
  std::size_t line = 0;    // command: its script line
};

// A run's journal as read back.
struct JournalRun {
  std::string id;            // the name of its directory
  std::string directory;     // host path
  std::string script;        // the script's full host path
  std::int64_t started = 0;  // seconds since the epoch
  long pid = 0;
  std::vector<JournalRecord> records;
  std::string ending;     // "complete", "failed at line N", "stopped by SIGINT"; empty: none
  std::string undone;     // "undone", "partly undone", "taken back"; empty: not undone
  bool readable = false;  // the index has its header
};

// The lines of an index, each ending in '\n'.
std::string indexHeader(std::string_view script, std::int64_t started, long pid);
std::string indexLine(const JournalRecord& record);
// The same appended to `out`, whose room a writer keeps from one record to the next.
void appendIndexLine(const JournalRecord& record, std::string& out);
// How the run ended, or that it was undone: one of the words read back into `ending` or
// `undone`.
std::string endingLine(std::string_view ending);
std::string undoneLine(std::string_view undone);

// Reads back the content of an index; `run.readable` tells whether it has a header.
void parseIndex(std::string_view content, JournalRun& run);

// `text` with what a field may not hold written as %XX, and back.
std::string encodeField(std::string_view text);
std::string decodeField(std::string_view text);

}  // namespace tamblo
