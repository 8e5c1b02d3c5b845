/*
 * Moves text between files and callers in blocks. The reader fills a raw block, decodes it only if
 * it holds a CR, and hands out the range between `textBegin_` and `textEnd_`; a new block is
 * fetched once that range is used up. The writer gathers encoded bytes in a buffer that spill()
 * sends out, from the second block on through a background thread where one can be had. Its first
 * error sticks and stops later writes until a file is opened or attached again.
 */
#include "text_stream.h"

#include "file_system.h"

#include "text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tamblo {

TextReader::TextReader(std::size_t blockSize, LineEnds ends)
    : ends_(ends),
      blockSize_(blockSize < 2 ? 2 : blockSize),
      rawBuffer_(blockSize_),
      // A held CR and a whole block may decode to a byte more than a block.
      text_(ends == LineEnds::crlf ? new char[blockSize_ + 1] : nullptr) {}

bool TextReader::open(FileSystem& files, const std::string& hostPath, FileKind kind) {
  close();
  openError_ = 0;
  if (hostPath.empty()) {
    openError_ = ENOENT;
    return false;
  }
  Outcome why;
  file_ = openForReading(files, hostPath, kind, &why);
  if (!file_.isOpen()) {
    openError_ = why.error;
    return false;
  }
  // A directory opens on POSIX; reading it would then fail.
  stamp_ = fileStamp(file_.get());
  if (stamp_ && stamp_->directory) {
    close();
    openError_ = EISDIR;
    return false;
  }
  // 0 stands for an unknown size as well as an empty file; both are then read until the system
  // reports the end.
  unread_ = stamp_ ? stamp_->size : 0;
  return true;
}

void TextReader::close() {
  file_.reset();
  rawBegin_ = rawEnd_ = textBegin_ = textEnd_ = 0;
  textData_ = nullptr;
  stamp_.reset();
  unread_ = 0;
  rawDone_ = false;
  error_ = false;
  tooLong_ = false;
  firstRead_ = true;
  linesEndInLf_ = false;
}

// Stops at the size seen on opening. With 64 KiB blocks, a file of 100000 bytes gives 65536 and
// then 34464, and `rawDone_` is set without a third read.
std::ptrdiff_t TextReader::readRaw(char* data, std::size_t size) {
  if (unread_ > 0)
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, unread_));
  const std::ptrdiff_t got = readSome(file_.get(), data, size);
  if (got > 0 && unread_ > 0) {
    unread_ -= std::min(unread_, static_cast<std::uint64_t>(got));
    rawDone_ = unread_ == 0;
  }
  return got;
}

std::ptrdiff_t TextReader::readInto(char* data, std::size_t size) {
  if (rawDone_ || !file_.isOpen())
    return 0;
  const std::ptrdiff_t got = readRaw(data, size);
  if (got <= 0) {
    rawDone_ = true;
    error_ = got < 0;
  }
  return got;
}

bool TextReader::readMore() {
  const std::ptrdiff_t got = readInto(raw() + 1, blockSize_);
  if (got <= 0)
    return false;
  textData_ = raw() + 1;
  textEnd_ = static_cast<std::size_t>(got);
  return true;
}

// Called only when the current text is used up, since it overwrites the buffers that text lies in.
// On success the new text is not empty and starts at `textBegin_` 0.
bool TextReader::decodeMore() {
  textBegin_ = textEnd_ = 0;
  if (!file_.isOpen())
    return false;
  if (ends_ == LineEnds::kept)
    return readMore();
  char* const raw = this->raw();
  for (;;) {
    // Decoding leaves at most one raw byte, a CR at the end of a block. For "a\r" followed by
    // "\nb", the first call gives "a" and holds the CR; the second puts it at raw[0], reads behind
    // it and decodes "\r\nb" to "\nb".
    std::size_t pending = rawEnd_ - rawBegin_;
    // A CR at the very end of the raw block needs the next byte to know what it is.
    bool needLookahead = pending == 1 && raw[rawBegin_] == '\r' && !rawDone_;
    if (pending == 0 || needLookahead) {
      if (rawDone_)
        return false;
      if (pending)
        raw[0] = raw[rawBegin_];
      const std::ptrdiff_t got = readRaw(raw + 1, blockSize_);
      std::size_t n = got > 0 ? static_cast<std::size_t>(got) : 0;
      if (got <= 0) {
        rawDone_ = true;
        error_ = got < 0;
      } else if (auto* stop = static_cast<char*>(std::memchr(raw + 1, kEndOfText, n))) {
        // The 0x1A and what follows it are cut off; text before it is still handed out.
        n = static_cast<std::size_t>(stop - (raw + 1));
        rawDone_ = true;
      }
      if (firstRead_) {
        linesEndInLf_ = firstLineEndIsLf(raw + 1, raw + 1 + n);
        firstRead_ = false;
      }
      // Starts at 0 when a CR is held, else at 1, where the new bytes begin.
      rawBegin_ = 1 - pending;
      rawEnd_ = 1 + n;
      if (rawEnd_ == rawBegin_)
        return false;
    }

    // Most blocks hold no CR at all: hand them out where they lie.
    if (!std::memchr(raw + rawBegin_, '\r', rawEnd_ - rawBegin_)) {
      textData_ = raw + rawBegin_;
      textEnd_ = rawEnd_ - rawBegin_;
      rawBegin_ = rawEnd_;
      return true;
    }
    textData_ = text_.get();
    char* out = text_.get();
    rawBegin_ =
        static_cast<std::size_t>(decodeText(raw + rawBegin_, raw + rawEnd_, out, rawDone_) - raw);
    textEnd_ = static_cast<std::size_t>(out - text_.get());
    // A block that is just a CR may decode to nothing yet, so the loop reads on rather than report
    // the end.
    if (textEnd_ > 0)
      return true;
  }
}

std::string_view TextReader::block() {
  if (textBegin_ == textEnd_ && !decodeMore())
    return {};
  std::string_view view(textData_ + textBegin_, textEnd_ - textBegin_);
  textBegin_ = textEnd_;
  return view;
}

std::string_view TextReader::peek() {
  if (textBegin_ == textEnd_ && !decodeMore())
    return {};
  return {textData_ + textBegin_, textEnd_ - textBegin_};
}

namespace {

// Appends `size` bytes to `line`, taking no more room than `limit` bytes: near the limit a
// string would double its room.
void appendWithin(std::string& line, const char* data, std::size_t size, std::size_t limit) {
  const std::size_t needed = line.size() + size;
  // With a limit of 1000 and a capacity of 600, a need for 700 reserves exactly 1000, where
  // doubling would take 1200. Below half the limit, doubling cannot pass it.
  if (needed > line.capacity() && line.capacity() > limit / 2) {
    std::string larger;
    larger.reserve(limit);
    larger = line;
    line.swap(larger);
  }
  line.append(data, size);
}

}  // namespace

bool TextReader::readLine(std::string& line, bool* ended, std::size_t limit) {
  bool any = false;
  if (ended)
    *ended = false;
  // `line` is not cleared, and the limit counts only what this call appends.
  const std::size_t start = line.size();
  for (;;) {
    if (tooLong_ || (textBegin_ == textEnd_ && !decodeMore()))
      return any && !tooLong_;
    any = true;
    const char* from = textData_ + textBegin_;
    std::size_t left = textEnd_ - textBegin_;
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', left));
    const std::size_t length = lf ? static_cast<std::size_t>(lf - from) : left;
    // If the limit is 10 and 7 bytes came from the block before, room is 3: a further run of 5 is
    // cut to 3 and the text ends.
    const std::size_t room = limit - (line.size() - start);
    if (length > room) {
      appendWithin(line, from, room, start + limit);
      // Nothing after it is read: the text ends here.
      tooLong_ = rawDone_ = true;
      rawBegin_ = rawEnd_ = textBegin_ = textEnd_ = 0;
      return false;
    }
    if (limit == std::string::npos)
      line.append(from, length);
    else
      appendWithin(line, from, length, start + limit);
    textBegin_ += length;
    if (lf) {
      ++textBegin_;
      if (ended)
        *ended = true;
      return true;
    }
  }
}

// A block needs at least two bytes, because write() encodes into half of the free room and one LF
// becomes two bytes.
TextWriter::TextWriter(std::size_t blockSize, LineEnds ends)
    : ends_(ends), blockSize_(blockSize < 2 ? 2 : blockSize) {}

TextWriter::~TextWriter() {
  close();
}

bool TextWriter::open(FileSystem& files, const std::string& hostPath) {
  close();
  error_ = 0;
  if (hostPath.empty())
    return false;
  Descriptor file = createForWriting(files, hostPath);
  if (!file.isOpen())
    return false;
  attach(std::move(file));
  return true;
}

void TextWriter::attach(Descriptor file) {
  close();
  error_ = 0;
  file_ = std::move(file);
}

bool TextWriter::takeTurn() {
  if (ready_) {
    // Taken out before the call, so it is asked once and may itself install a successor through
    // holdWritesUntil().
    const std::function<bool()> ready = std::move(ready_);
    ready_ = nullptr;
    if (!ready())
      fail(ECANCELED);
  }
  return !error_;
}

void TextWriter::spill() {
  // Once a write has failed, the rest would be lost too.
  if (used_ > 0 && !error_ && takeTurn()) {
    collectPieces();
    // The first block is written in line, so small files start no thread. If none can be started,
    // the block goes out below and the next one tries again.
    if (file_.isOpen() && !inLine_ && (background_ || (++blocks_ > 1 && startBackground()))) {
      // An earlier block that failed stops the rest: callers see it in ok() at once.
      if (const int error = background_->write(pieces_)) {
        fail(error);
      } else {
        // The pieces point into the buffer and the edit texts, so all three change places with
        // their spares together, and the next block does not overwrite them.
        std::swap(buffer_, spare_);
        std::swap(editText_, spareEditText_);
        std::swap(pieces_, sparePieces_);
      }
    } else if (!file_.isOpen() || !writeAllPieces(file_.get(), pieces_)) {
      fail(errno);
    }
  }
  // Emptied after a failure too, so that room() still has space to give.
  used_ = 0;
  edits_.clear();
  editText_.clear();
}

// For "abcdef" with the one byte at 2 replaced by "XY", the pieces are "ab", "XY" and "def". Views
// into `editText_` are made only now because it may move while edits are being added.
void TextWriter::collectPieces() {
  pieces_.clear();
  const char* const buffer = buffer_.get();
  std::size_t at = 0;
  for (const Edit& edit : edits_) {
    pieces_.emplace_back(buffer + at, edit.at - at);
    pieces_.emplace_back(editText_.data() + edit.textAt, edit.textSize);
    at = edit.at + edit.length;
  }
  pieces_.emplace_back(buffer + at, used_ - at);
}

void TextWriter::replaceInBuffer(const char* at, std::size_t length, std::string_view text) {
  edits_.push_back(
      {static_cast<std::size_t>(at - buffer_.get()), length, editText_.size(), text.size()});
  editText_.insert(editText_.end(), text.begin(), text.end());
}

std::unique_ptr<TextWriter> TextWriter::twin(std::size_t blockSize) {
  Descriptor file = duplicate(file_.get());
  if (!file.isOpen())
    return nullptr;
  auto writer = std::make_unique<TextWriter>(blockSize, ends_);
  writer->attach(std::move(file));
  // The duplicate shares the file position with this writer, so the two must not write at the same
  // time.
  writer->inLine_ = true;
  return writer;
}

bool TextWriter::startBackground() {
  try {
    spare_.reset(new char[blockSize_]);
    background_ = std::make_unique<BlockWriter>(file_.get());
  } catch (const std::exception&) {
    // No thread or no memory for it: the writes stay in line.
    spare_.reset();
    return false;
  }
  return true;
}

void TextWriter::fail(int error) {
  // A failure that left errno at 0 becomes EIO, since a zero `error_` means success.
  if (!error_)
    error_ = error ? error : EIO;
}

void TextWriter::settle() {
  if (background_) {
    if (const int error = background_->wait())
      fail(error);
  }
}

void TextWriter::append(const char* data, std::size_t size) {
  // Too large for the buffer, so it is written directly. What was buffered must go out first, and
  // the background write must end, or the bytes would land out of order.
  if (size > blockSize_) {
    spill();
    settle();
    // spill() asks for the turn only when something was buffered, so it is asked here as well;
    // this also catches an error found by settle().
    if (!takeTurn())
      return;
    if (!file_.isOpen() || !writeAll(file_.get(), data, size))
      fail(errno);
    return;
  }
  std::memcpy(room(size).data(), data, size);
  used_ += size;
}

void TextWriter::write(std::string_view text) {
  if (ends_ == LineEnds::kept) {
    append(text.data(), text.size());
    return;
  }
  const char* from = text.data();
  const char* const end = from + text.size();
  while (from < end) {
    // Room for the piece even if every byte is a line feed; a nearly full buffer goes out
    // first rather than take a long text in ever smaller pieces.
    const auto left = static_cast<std::size_t>(end - from);
    std::span<char> free = room(std::min(2 * left, std::size_t{256}));
    // Half the room is enough even if every byte is an LF: with 300 bytes free and 1000 left, 150
    // are taken.
    const std::size_t take = std::min(left, free.size() / 2);
    char* out = free.data();
    from = encodeText<0>(from, from + take, out);
    commit(out);
  }
}

// After a spill the whole block is free, which may still be less than `wanted`. A spill can also
// swap buffers, so a span from an earlier call must not be used any more.
std::span<char> TextWriter::room(std::size_t wanted) {
  if (!buffer_)
    buffer_.reset(new char[blockSize_]);
  if (blockSize_ - used_ < wanted || edits_.size() >= kMaxEdits)
    spill();
  return {buffer_.get() + used_, blockSize_ - used_};
}

void TextWriter::writeLine(std::string_view line) {
  // Goes past write(), which would turn the LF of the CR LF below into another CR LF and give CR
  // CR LF.
  append(line.data(), line.size());
  if (ends_ == LineEnds::kept)
    append("\n", 1);
  else
    append("\r\n", 2);
}

bool TextWriter::flush() {
  spill();
  // spill() may only have handed the block to the thread; without this wait its error would be
  // missed here.
  settle();
  return !error_;
}

bool TextWriter::flushAndFree() {
  flush();
  // The file stays open, and `blocks_` starts again, so the next block is written in line. The
  // vectors are swapped with empty ones because clear() would keep their memory.
  background_.reset();
  buffer_.reset();
  spare_.reset();
  used_ = 0;
  blocks_ = 0;
  std::vector<Edit>().swap(edits_);
  std::vector<char>().swap(editText_);
  std::vector<char>().swap(spareEditText_);
  std::vector<std::string_view>().swap(pieces_);
  std::vector<std::string_view>().swap(sparePieces_);
  return !error_;
}

bool TextWriter::close() {
  if (!file_.isOpen())
    return !error_;
  flush();
  // The background writer uses this descriptor's number, so it has to go before the file is
  // closed.
  background_.reset();
  spare_.reset();
  blocks_ = 0;
  spareEditText_.clear();
  sparePieces_.clear();
  // A failed close counts as lost data even when the writes succeeded. Closing again returns the
  // same result, as `error_` is kept.
  if (!file_.close())
    fail(errno);
  return !error_;
}

}  // namespace tamblo
