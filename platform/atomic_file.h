// New content for a file, written beside it and put in its place only when complete, so
// that a failure halfway (full disk, a directory in the way, the process killed) leaves
// the old file as it was or no file at all, and an in-place rewrite never reads a file it
// is truncating. Where the system can, the content is written to a file without a name,
// which the system removes by itself when the process ends before it is complete.
#pragma once

#include <cstdint>
#include <string>

#include "durability.h"
#include "file_system.h"
#include "interruption.h"
#include "text_stream.h"

namespace tamblo {

class AtomicFile {
 public:
  // `ends` is how writer() writes; byte-for-byte copies go to descriptor(). commit() tells
  // `durability` (null: nobody, as in a dry run) of the file it puts in place.
  // The target is found, and the file written, in `files`.
  AtomicFile(FileSystem& files, std::string targetHostPath, LineEnds ends = LineEnds::crlf,
             Durability* durability = nullptr);
  ~AtomicFile();  // removes a temporary that was not committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary in the target's directory, with an existing target's
  // permission bits (and owner, where we may give it away); false, with the reason in
  // error(), when that is impossible, the target is a directory or it may not be written
  // (a file without write permission for anybody: read-only). `knownMissing`: the caller
  // keeps the directory's names and none is the target's, so the system is not asked
  // again; a file that appears meanwhile is still replaced whole by commit().
  bool open(bool knownMissing = false);
  // open() ahead of the directories a new target needs: where its directory is missing,
  // the file without a name is made in the nearest directory above that exists, on the
  // same file system, and commit() puts it in place once the caller has made them
  // (retarget() when they spell its path otherwise). False where the host cannot.
  bool openAhead();
  // Whether openAhead() made the file above the target's directory, which is missing.
  bool ahead() const { return ahead_; }
  // The host path the target is to take after all; before commit() only.
  void retarget(std::string targetHostPath) { target_ = std::move(targetHostPath); }
  // Writes out what is buffered and gives the buffers back, for content that is complete
  // and waits to be put in place; false, with the reason in error(), when a write failed.
  // `startWriteback`: its data set on its way to the disk meanwhile, where the host can,
  // so that the run's closing sync has less to wait for; it costs processor time. With
  // --fsync the data is written to disk here, on the calling thread.
  bool finishWriting(bool startWriteback);
  // The identity (device and inode) of the existing file the target names, learnt by
  // open(); false for a new file, or where the host cannot tell.
  bool replacedIdentity(std::uint64_t& device, std::uint64_t& inode) const;
  // open() for content that is already written: the open file `file` itself takes the
  // target's place, a second name for its data, and with it the target's permission bits
  // and owner. Only for a file that every writer replaces rather than rewrites, as a write
  // through either name would change both. commit() fails where the system refuses a
  // second name (another file system, none there); the target then stays as it was.
  bool openSharing(int file);
  // The temporary as a system file descriptor, for byte-for-byte copies.
  int descriptor() const { return writer_.descriptor(); }
  // The temporary as a text file.
  TextWriter& writer();
  // Puts the temporary in the target's place (what a symbolic link points at), once the
  // durability given has had it. False, with the target untouched and the reason in
  // error(), when anything failed.
  bool commit();
  // Why open() or commit() failed: an errno value.
  int error() const { return error_; }

 private:
  // The named temporary, opened: its descriptor, or -1 with the reason in `why`.
  int openNamed(Outcome& why);
  bool closeTemporary();
  bool opened(Outcome outcome);
  // `content`: the file that takes the place, or -1.
  Outcome openTemporary(int content, bool knownMissing);
  Outcome replaceTarget();

  FileSystem& files_;
  std::string target_;
  std::string temporary_;  // empty for a file without a name
  HeldTemporary held_;
  Durability* durability_;
  bool exists_ = false;  // a target to replace, rather than a new file
  bool ahead_ = false;
  bool dataSynced_ = false;  // by finishWriting(), as durability_ asks
  bool learnt_ = false;      // identity_ by finishWriting()
  FileIdentity identity_;
  std::uint64_t existingDevice_ = 0, existingInode_ = 0;
  TextWriter writer_;
  int error_ = 0;
};

// Gives a file (host path) whose data has other names too (hard links) a copy of the data
// of its own, put in its place as any replacement, so that a write in place through
// either name no longer shows through the other. True when done, or with nothing to do.
bool ownData(FileSystem& files, const std::string& hostPath, Durability* durability);

}  // namespace tamblo
