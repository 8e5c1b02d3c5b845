#include "parallel_replace.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "byte_range.h"
#include "copy_alignment.h"
#include "interruption.h"
#include "matcher.h"
#include "text_encoding.h"

namespace tamblo {

namespace {

// Whose block is written next, and which blocks are not to be written at all.
class Turns {
 public:
  // Waits until block `k` is next; false when it is not to be written.
  bool waitFor(std::uint64_t k) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return next_ == k || stopped_ || k > last_; });
    return next_ == k && !stopped_ && k <= last_;
  }
  // Block `k` is written; the text ended in it when `textEnded`.
  void done(std::uint64_t k, bool textEnded) {
    {
      std::lock_guard lock(mutex_);
      next_ = k + 1;
      if (textEnded)
        last_ = std::min(last_, k);
    }
    changed_.notify_all();
  }
  // Nothing more is written: a failure or a stop.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
  }
  // Whether block `k` need not be made: nothing more is written, or the text ended before.
  bool idle(std::uint64_t k) {
    std::lock_guard lock(mutex_);
    return stopped_ || k > last_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t next_ = 0;
  std::uint64_t last_ = std::numeric_limits<std::uint64_t>::max();
  bool stopped_ = false;
};

struct Shared {
  Shared(int source, std::uint64_t size, std::size_t block, LineEnds ends)
      : source(source), size(size), block(block), ends(ends) {}

  int source;
  std::uint64_t size;
  std::size_t block;
  LineEnds ends;
  Turns turns;
  std::atomic<bool> readFailed{false};
  std::atomic<int> writeError{0};
  bool linesEndInLf = false;  // set by the thread of the first block, read once both are done
};

// One of the two threads' share: its blocks, each read, replaced and written in turn.
class Worker {
 public:
  Worker(Shared& shared, std::unique_ptr<TextWriter> out, std::string_view pattern,
         std::string_view replacement, bool ignoreCase)
      : shared_(shared),
        out_(std::move(out)),
        replacer_(std::string(pattern), std::string(replacement), ignoreCase, *out_),
        buffer_(shared.block) {}

  // Every `step`-th block from `first` on.
  void run(std::uint64_t first, std::uint64_t step) {
    for (std::uint64_t k = first; k * shared_.block < shared_.size; k += step) {
      if (shared_.turns.idle(k) || !makeBlock(k)) {
        // What is made and not yet written is never written.
        out_->holdWritesUntil([] { return false; });
        shared_.turns.stop();
        return;
      }
    }
  }

  // Flushes and closes the writer; call once the other thread is done too.
  void close() { out_->close(); }
  // In the blocks written.
  std::size_t replacements() const { return replacements_; }

 private:
  // Up to `count` bytes at `at` into the buffer; their count, fewer only where the file
  // ends, or -1 on an error.
  std::ptrdiff_t read(std::uint64_t at, std::size_t count) {
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, shared_.size - at));
    std::size_t got = 0;
    while (got < count) {
      const std::ptrdiff_t n = readAt(shared_.source, buffer_.data() + got, count - got,
                                      static_cast<std::int64_t>(at + got));
      if (n < 0)
        return -1;
      if (n == 0)
        break;
      got += static_cast<std::size_t>(n);
    }
    return static_cast<std::ptrdiff_t>(got);
  }

  // Block `k`: from the first line that begins in it to the first line that begins in the
  // next. False on a failure or a stop.
  bool makeBlock(std::uint64_t k) {
    const std::uint64_t blockStart = k * shared_.block;
    const std::uint64_t blockEnd = std::min(shared_.size, blockStart + shared_.block);
    // Set at every way out: run() leaves the writer held on failure.
    bool mine = false;
    out_->holdWritesUntil([this, k, &mine] { return mine = shared_.turns.waitFor(k); });

    const std::size_t before = replacer_.replacements();
    std::uint64_t at = blockStart;
    std::ptrdiff_t got = read(at, blockEnd - blockStart);
    if (got < 0)
      return readFailed();
    char* data = buffer_.data();
    auto size = static_cast<std::size_t>(got);
    at += size;
    // A file that became shorter ends early here; its stamp tells the caller.
    bool fileEnded = at < blockEnd;
    bool empty = false;
    if (k > 0) {
      const auto* lf = static_cast<const char*>(std::memchr(data, '\n', size));
      // No line begins in this block: the one before takes all of it.
      empty = lf == nullptr;
      const std::size_t skip = empty ? size : static_cast<std::size_t>(lf - data) + 1;
      data += skip;
      size -= skip;
    }
    const bool crlf = shared_.ends == LineEnds::crlf;
    if (k == 0 && crlf)
      shared_.linesEndInLf = firstLineEndIsLf(data, data + size);
    bool textEnded = false;
    bool held = false;
    // Past the block, a little at a time at first: most lines end soon.
    std::size_t nextRead = std::min<std::size_t>(4096, shared_.block);
    for (bool pastBlock = false; !empty;) {
      bool last = fileEnded || at >= shared_.size;
      if (pastBlock) {
        if (const auto* lf = static_cast<const char*>(std::memchr(data, '\n', size))) {
          size = static_cast<std::size_t>(lf - data) + 1;
          last = true;
        }
      }
      if (crlf) {
        if (const auto* stop = static_cast<const char*>(std::memchr(data, kEndOfText, size))) {
          size = static_cast<std::size_t>(stop - data);
          last = textEnded = true;
        }
        if (held) {
          *--data = '\r';
          ++size;
        }
        char* out = data;
        held = decodeText(data, data + size, out, last) < data + size;
        size = static_cast<std::size_t>(out - data);
      }
      replacer_.feed(std::string_view(data, size));
      if (last)
        break;
      if (interrupted())
        return false;
      const auto wanted =
          static_cast<std::size_t>(std::min<std::uint64_t>(nextRead, shared_.size - at));
      got = read(at, wanted);
      if (got < 0)
        return readFailed();
      data = buffer_.data();
      size = static_cast<std::size_t>(got);
      at += size;
      fileEnded = size < wanted;
      if (pastBlock)
        nextRead = std::min(nextRead * 2, shared_.block);
      pastBlock = true;
    }
    replacer_.finish();

    if (!mine)
      mine = shared_.turns.waitFor(k);
    out_->holdWritesUntil({});
    // A block after the text's end, or after a failure elsewhere, is dropped.
    if (!mine)
      return false;
    if (!out_->flush()) {
      shared_.writeError = out_->error();
      return false;
    }
    shared_.turns.done(k, textEnded);
    replacements_ += replacer_.replacements() - before;
    return true;
  }

  bool readFailed() {
    shared_.readFailed = true;
    return false;
  }

  Shared& shared_;
  std::unique_ptr<TextWriter> out_;
  StreamReplacer replacer_;
  AlignedBuffer buffer_;  // a block, behind the room for a CR held back
  std::size_t replacements_ = 0;
};

}  // namespace

ParallelOutcome replaceInParallel(int source, std::uint64_t size, std::string_view pattern,
                                  std::string_view replacement, bool ignoreCase, LineEnds ends,
                                  TextWriter& out, std::size_t block) {
  ParallelOutcome outcome;
  block = std::max<std::size_t>(block, 1);
  if (!kReadAtFromThreads || pattern.find('\n') != std::string_view::npos ||
      size < 4 * std::uint64_t{block} || std::thread::hardware_concurrency() == 1) {
    return outcome;
  }
  // Room for a block's text written, every LF widened, and a line beyond it.
  const std::size_t outBlock = 2 * block + std::size_t{64} * 1024;
  std::unique_ptr<TextWriter> first = out.twin(outBlock);
  std::unique_ptr<TextWriter> second = out.twin(outBlock);
  if (!first || !second)
    return outcome;
  Shared shared(source, size, block, ends);
  Worker here(shared, std::move(first), pattern, replacement, ignoreCase);
  Worker there(shared, std::move(second), pattern, replacement, ignoreCase);
  std::thread thread;
  try {
    // Signals must reach this thread, which stops on them.
    SignalsHeldBack held;
    thread = std::thread([&there] { there.run(1, 2); });
  } catch (const std::system_error&) {
    return outcome;
  }
  here.run(0, 2);
  thread.join();
  here.close();
  there.close();
  outcome.applied = true;
  outcome.readWhole = !shared.readFailed && !interrupted();
  outcome.writeError = shared.writeError;
  outcome.replacements = here.replacements() + there.replacements();
  outcome.linesEndInLf = shared.linesEndInLf;
  return outcome;
}

}  // namespace tamblo
