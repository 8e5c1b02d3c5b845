// What the journal asks of the host, apart from the calls a run's undo makes (journal.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "descriptor.h"
#include "file_system.h"
#include "journal_index.h"

namespace tamblo {

inline constexpr std::string_view kIndexName = "index";
#ifdef _WIN32
inline constexpr char kHostSeparator = '\\';
// A directory with an open file in it cannot be removed.
inline constexpr bool kOpenFilesHoldDirectories = true;
inline bool isHostSeparator(char c) {
  return c == '\\' || c == '/';
}
#else
inline constexpr char kHostSeparator = '/';
inline constexpr bool kOpenFilesHoldDirectories = false;
inline bool isHostSeparator(char c) {
  return c == '/';
}
#endif

// Whether a host path is absolute.
bool isAbsolutePath(const std::string& path);
// The working directory; empty when it cannot be told.
std::string workingDirectory();
// Makes `root` (and what is missing above it) and in it the new directory `name`, both
// for this user alone; `made` is its path.
Outcome makeRunDirectory(const std::string& root, const std::string& name, std::string* made);
// A new index, opened for appending and locked for as long as it stays open.
Descriptor createIndex(const std::string& path, Outcome* why);
// The index's data on disk.
bool syncIndex(int fd);
// `line` written into the index at offset `at`, whole, or false (errno set).
bool writeIndex(int fd, std::string_view line, std::uint64_t at);
// The index cut to `size` bytes.
bool sizeIndex(int fd, std::uint64_t size);

// A stretch of the index ahead of its records, allocated on its file system and mapped
// into memory: a record copied there is the file's as soon as it is copied (a kill loses
// none of it), with no system call for each, and no copy can meet a full disk, whose
// room was taken beforehand. Where the host cannot (Windows, a file system that cannot
// allocate ahead, a full disk), records are written one by one instead.
class IndexWindow {
 public:
  IndexWindow() = default;
  ~IndexWindow() { close(); }
  IndexWindow(const IndexWindow&) = delete;
  IndexWindow& operator=(const IndexWindow&) = delete;

  // The window moved to the `size` bytes of the index `fd` from `offset` (a multiple of
  // pageSize()), which makes the file as long as that; false when it cannot be.
  bool move(int fd, std::uint64_t offset, std::uint64_t size);
  // Copies `line` to the index at `at`, when the window holds it; false otherwise.
  bool copy(std::string_view line, std::uint64_t at);
  void close();

  static std::uint64_t pageSize();

 private:
  char* data_ = nullptr;
  std::uint64_t offset_ = 0;
  std::uint64_t size_ = 0;
};
// The identity of an open file.
bool identityOfOpen(int fd, FileIdentity* id);
#ifndef _WIN32
// The identity of a file by its status.
FileIdentity identityFrom(const struct stat& st);
#endif
// `target` kept as `kept`: a second name of its data, else a copy with its permission
// bits, owner and times (`copied` then). `old` is the kept file's identity as the
// target had it.
Outcome keepOldFile(const std::string& target, const std::string& kept, bool* copied,
                    FileIdentity* old);
// The names of the directories under `root`.
std::vector<std::string> runDirectories(const std::string& root);
// The whole content of an index; empty when it cannot be read.
std::string readIndex(const std::string& path);
// Runs `work` in a process of its own beside this one, which must have no other thread:
// its process id, or -1 when none could be started and `work` has run here.
long besideThisProcess(const std::function<void()>& work);
// Waits for the process `pid` started so to end.
void waitFor(long pid);

}  // namespace tamblo
