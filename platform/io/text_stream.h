// Text files as the interpreter reads and writes them, with the same bytes on every host:
// by default reading turns CR LF into LF, keeps a lone CR and ends at the first 0x1A;
// writing turns LF into CR LF. With kept line ends both pass the bytes as they are. Both
// work in large blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "block_writer.h"
#include "descriptor.h"

namespace tamblo {

// How a text stream treats line ends.
enum class LineEnds : std::uint8_t {
  crlf,  // as on Windows: CR LF read as LF, the text ends at 0x1A, LF written as CR LF
  kept,  // byte for byte both ways, 0x1A an ordinary byte
};

class TextReader {
 public:
  static constexpr std::size_t kDefaultBlock = std::size_t{64} * 1024;

  explicit TextReader(std::size_t blockSize = kDefaultBlock, LineEnds ends = LineEnds::crlf);
  explicit TextReader(LineEnds ends) : TextReader(kDefaultBlock, ends) {}

  // Opens an existing file (host path) for reading, a regular one unless `kind` says
  // otherwise. Never creates one. False, with errno set, when it cannot be opened.
  bool open(FileSystem& files, const std::string& hostPath, FileKind kind = FileKind::regular);
  // Why the last open() failed: an errno value, kNotRegularFile or 0.
  int openError() const { return openError_; }
  bool isOpen() const { return file_.isOpen(); }
  void close();
  int descriptor() const { return file_.get(); }
  // The file's stamp as it was opened; none when the system could not tell.
  const std::optional<FileStamp>& openedStamp() const { return stamp_; }

  // The next run of decoded text, empty once the text has ended. Valid until the next call.
  std::string_view block();

  // The decoded text that is buffered, read ahead when there is none; empty once the
  // text has ended. `consume` takes bytes of it.
  std::string_view peek();
  void consume(std::size_t count) { textBegin_ += count; }

  // Appends the text up to the next LF (taken off, not stored) or the end. False when the
  // text had already ended, so nothing at all was read. `ended`, when given, tells whether
  // an LF ended the line: the last line of a text may have none.
  // A line longer than `limit` bytes ends the text where it stands, with at most `limit`
  // bytes appended and no more room taken: false, and lineTooLong() tells.
  bool readLine(std::string& line, bool* ended = nullptr, std::size_t limit = std::string::npos);

  // Whether the text ended at a line longer than readLine()'s limit.
  bool lineTooLong() const { return tooLong_; }

  // With kept line ends and nothing read yet through the calls above: up to `size` bytes
  // of the file straight into `data`. Their count, 0 at the end, -1 on an error.
  std::ptrdiff_t readInto(char* data, std::size_t size);

  // A read error, as opposed to the end of the text.
  bool failed() const { return error_; }

  // Read as CR LF text: whether the file's first line ended in an LF alone, as its first
  // block tells.
  bool linesEndInLf() const { return linesEndInLf_; }

 private:
  bool decodeMore();
  // The next block of bytes as they are, for LineEnds::kept.
  bool readMore();
  // Up to `size` raw bytes into `data`: their count, 0 at the end, -1 on an error.
  std::ptrdiff_t readRaw(char* data, std::size_t size);

  // Where blocks are read to, on a boundary behind the byte raw()[0]: a CR held back
  // from the block before.
  char* raw() const { return rawBuffer_.data() - 1; }

  int openError_ = 0;
  Descriptor file_;
  LineEnds ends_;
  std::size_t blockSize_;
  AlignedBuffer rawBuffer_;
  std::size_t rawBegin_ = 0, rawEnd_ = 0;  // in raw()
  std::unique_ptr<char[]> text_;           // none with LineEnds::kept
  const char* textData_ = nullptr;         // text_, or raw_ itself when a block needed no change
  std::size_t textBegin_ = 0, textEnd_ = 0;
  bool rawDone_ = false;  // no more raw bytes: end of file, 0x1A or an error
  // Bytes the file held when opened and not yet read; 0 when it told none. Once they are
  // in, the text has ended without a read to learn it: a file that grew since was changed
  // while read, which its stamp tells.
  std::uint64_t unread_ = 0;
  bool error_ = false;
  bool tooLong_ = false;
  bool firstRead_ = true;
  bool linesEndInLf_ = false;
  std::optional<FileStamp> stamp_;
};

class TextWriter {
 public:
  // Large enough that the system's cost per write is small against the copying.
  static constexpr std::size_t kDefaultBlock = std::size_t{512} * 1024;

  explicit TextWriter(std::size_t blockSize = kDefaultBlock, LineEnds ends = LineEnds::crlf);
  explicit TextWriter(LineEnds ends) : TextWriter(kDefaultBlock, ends) {}
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Creates or empties the file (host path).
  bool open(FileSystem& files, const std::string& hostPath);
  // Takes over an already open file.
  void attach(Descriptor file);
  bool isOpen() const { return file_.isOpen(); }
  int descriptor() const { return file_.get(); }
  LineEnds lineEnds() const { return ends_; }

  // The text, every LF as CR LF unless the line ends are kept.
  void write(std::string_view text);
  void put(char c) { write(std::string_view(&c, 1)); }
  // The free end of the buffer, written out first when it holds fewer than `wanted`
  // bytes (at most the block size). Write into it, then commit() what was written.
  std::span<char> room(std::size_t wanted);
  void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  // With kept line ends: the `length` bytes at `at`, which lie in the room last given and
  // are committed before the buffer is next written out, go out as `text` instead. Edits
  // come in the order of their places and do not overlap. Bytes read straight into the
  // buffer so need no copy to have a few of them replaced.
  void replaceInBuffer(const char* at, std::size_t length, std::string_view text);
  // room() writes the buffer out once it holds this many edits.
  static constexpr std::size_t kMaxEdits = 1024;
  // One line that holds no LF, then its line end: CR LF, or LF when the line ends are kept.
  void writeLine(std::string_view line);
  // A writer of the same file with the same line ends and blocks of `blockSize` bytes,
  // whose writes stay on the calling thread; none when the system gives no second
  // descriptor. Writers of one file take turns through holdWritesUntil().
  std::unique_ptr<TextWriter> twin(std::size_t blockSize);
  // `ready` is called before the next write to the file, and may wait; when it returns
  // false, nothing more is written and the writer fails (ECANCELED).
  void holdWritesUntil(std::function<bool()> ready) { ready_ = std::move(ready); }
  // Writes out what is buffered; false once any write has failed.
  bool flush();
  // flush(), then gives back the buffers (made again by the next write).
  bool flushAndFree();
  // Flushes and closes; false when anything written was lost.
  bool close();
  bool ok() const { return !error_; }
  // The system's error code of the first failure (errno), or 0.
  int error() const { return error_; }

 private:
  void spill();
  // Calls what holdWritesUntil() gave, once; false when the writer has failed.
  bool takeTurn();
  // Remembers the first failure, by the error code the system gave for it.
  void fail(int error);
  bool startBackground();
  // Waits for the block being written in the background, if any.
  void settle();
  // Bytes that need no change.
  void append(const char* data, std::size_t size);
  // The buffer's committed bytes with the edits made, into pieces_: one piece when there
  // are none.
  void collectPieces();

  Descriptor file_;
  LineEnds ends_;
  std::size_t blockSize_;
  std::unique_ptr<char[]> buffer_;  // made on the first write: many writers never write
  std::size_t used_ = 0;
  std::size_t blocks_ = 0;
  bool inLine_ = false;  // a twin: never a thread of its own
  std::function<bool()> ready_;
  // From the second block on, a file is large enough that blocks go out on a thread of
  // their own while the next fills: then `spare_` is the buffer being written.
  std::unique_ptr<BlockWriter> background_;
  std::unique_ptr<char[]> spare_;
  struct Edit {
    std::size_t at, length;        // in the buffer
    std::size_t textAt, textSize;  // in editText_
  };
  std::vector<Edit> edits_;
  // The edits' texts, and the block in pieces; the spares belong to the block being
  // written in the background. Vectors, whose bytes stay where they are when swapped.
  std::vector<char> editText_, spareEditText_;
  std::vector<std::string_view> pieces_, sparePieces_;
  int error_ = 0;
};

}  // namespace tamblo
