#include "parallel_replace.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "block_reader.h"
#include "descriptor.h"
#include "interruption.h"
#include "matcher.h"
#include "text_encoding.h"

namespace tamblo {

namespace {

// Whose block is written next, and which blocks are not to be written at all. Of `threads`
// threads, block k is made by thread k % threads, which alone waits on its own condition:
// a block done wakes the one thread whose turn it is.
class Turns {
 public:
  explicit Turns(std::size_t threads) : changed_(threads) {}

  // Waits until block `k` is next; false when it is not to be written.
  bool waitFor(std::uint64_t k) {
    std::unique_lock lock(mutex_);
    conditionOf(k).wait(lock, [&] { return next_ == k || stopped_ || k > last_; });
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
    if (textEnded)
      wakeAll();
    else
      conditionOf(k + 1).notify_one();
  }
  // Nothing more is written: a failure or a stop.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    wakeAll();
  }
  // Whether block `k` need not be made: nothing more is written, or the text ended before.
  bool idle(std::uint64_t k) {
    std::lock_guard lock(mutex_);
    return stopped_ || k > last_;
  }

 private:
  std::condition_variable& conditionOf(std::uint64_t k) { return changed_[k % changed_.size()]; }
  void wakeAll() {
    for (std::condition_variable& changed : changed_)
      changed.notify_all();
  }

  std::mutex mutex_;
  std::vector<std::condition_variable> changed_;
  std::uint64_t next_ = 0;
  std::uint64_t last_ = std::numeric_limits<std::uint64_t>::max();
  bool stopped_ = false;
};

struct Shared {
  Shared(int source, std::uint64_t size, std::size_t block, LineEnds ends, std::size_t threads)
      : source(source), size(size), block(block), ends(ends), turns(threads) {}

  int source;
  std::uint64_t size;
  std::size_t block;
  LineEnds ends;
  Turns turns;
  std::atomic<bool> readFailed{false};
  std::atomic<int> writeError{0};  // of the first write to fail
  bool linesEndInLf = false;       // set by the thread of block 0, read once all are done
};

// Decodes [data, data + size) in place as a TextReader would: cut at a 0x1A, the CR that
// the bytes before held back (`held`) put back in front, CR LF read as LF. True when the
// text ended in it; `held` then tells whether its own last CR waits for the next bytes.
bool decodeInPlace(char*& data, std::size_t& size, bool last, bool& held) {
  bool textEnded = false;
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
  return textEnded;
}

// One thread's share: its blocks, each read, replaced and written in turn.
class Worker {
 public:
  Worker(Shared& shared, std::unique_ptr<TextWriter> out, std::string_view pattern,
         std::string_view replacement, bool ignoreCase)
      : shared_(shared),
        out_(std::move(out)),
        replacer_(std::string(pattern), std::string(replacement), ignoreCase, *out_),
        reader_(shared.source, shared.block) {}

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

  // Flushes and closes the writer; call once every thread is done.
  void close() { out_->close(); }
  // In the blocks written.
  std::size_t replacements() const { return replacements_; }

 private:
  // Where the bytes in the buffer stand: those left to replace, and whether the file ended
  // before all that was asked for was read.
  struct Piece {
    char* data;
    std::size_t size;
    bool fileEnded;
  };

  // Block `k`: from the first line that begins in it to the first line that begins in the
  // next. False on a failure or a stop.
  bool makeBlock(std::uint64_t k) {
    // Set at every way out: run() leaves the writer held on failure.
    bool mine = false;
    out_->holdWritesUntil([this, k, &mine] { return mine = shared_.turns.waitFor(k); });
    const std::size_t before = replacer_.replacements();
    bool textEnded = false;
    if (!replaceBlock(k, textEnded))
      return false;
    replacer_.finish();
    if (!mine)
      mine = shared_.turns.waitFor(k);
    out_->holdWritesUntil({});
    // A block after the text's end, or after a failure elsewhere, is dropped.
    if (!mine)
      return false;
    if (!out_->flush()) {
      int none = 0;
      shared_.writeError.compare_exchange_strong(none, out_->error());
      return false;
    }
    shared_.turns.done(k, textEnded);
    replacements_ += replacer_.replacements() - before;
    return true;
  }

  // Feeds the block's lines to the replacer: the block, and past it a little at a time
  // (most lines end soon) up to the end of the line it ends in.
  bool replaceBlock(std::uint64_t k, bool& textEnded) {
    const std::uint64_t blockStart = k * shared_.block;
    const std::uint64_t blockEnd = std::min(shared_.size, blockStart + shared_.block);
    reader_.seek(blockStart);
    std::optional<Piece> piece = read(blockEnd - blockStart);
    if (!piece)
      return readFailed();
    // No line begins in a block after the first: the one before takes all of it.
    if (k > 0 && !skipToLineStart(*piece))
      return true;
    const bool crlf = shared_.ends == LineEnds::crlf;
    if (k == 0 && crlf)
      shared_.linesEndInLf = firstLineEndIsLf(piece->data, piece->data + piece->size);
    bool held = false;
    std::size_t nextRead = std::min<std::size_t>(4096, shared_.block);
    for (bool pastBlock = false;;) {
      bool last = piece->fileEnded || reader_.end() >= shared_.size;
      if (pastBlock && cutAfterLineEnd(*piece))
        last = true;
      if (crlf && decodeInPlace(piece->data, piece->size, last, held))
        last = textEnded = true;
      replacer_.feed(std::string_view(piece->data, piece->size));
      if (last)
        return true;
      if (interrupted())
        return false;
      piece = read(nextRead);
      if (!piece)
        return readFailed();
      if (pastBlock)
        nextRead = std::min(nextRead * 2, shared_.block);
      pastBlock = true;
    }
  }

  // Up to `count` bytes more, fewer only where the file ends; none on an error. A file
  // that became shorter ends early here; its stamp tells the caller.
  std::optional<Piece> read(std::size_t count) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, shared_.size - reader_.end()));
    const std::ptrdiff_t got = reader_.fill(wanted);
    if (got < 0)
      return std::nullopt;
    return Piece{reader_.data(), reader_.size(), reader_.size() < wanted};
  }

  // Drops the end of a line that began in the block before; false when no line begins.
  static bool skipToLineStart(Piece& piece) {
    const auto* lf = static_cast<const char*>(std::memchr(piece.data, '\n', piece.size));
    if (lf == nullptr)
      return false;
    const auto skip = static_cast<std::size_t>(lf - piece.data) + 1;
    piece.data += skip;
    piece.size -= skip;
    return true;
  }

  // Keeps the bytes up to the first line end; whether there is one.
  static bool cutAfterLineEnd(Piece& piece) {
    const auto* lf = static_cast<const char*>(std::memchr(piece.data, '\n', piece.size));
    if (lf == nullptr)
      return false;
    piece.size = static_cast<std::size_t>(lf - piece.data) + 1;
    return true;
  }

  bool readFailed() {
    shared_.readFailed = true;
    return false;
  }

  Shared& shared_;
  std::unique_ptr<TextWriter> out_;
  StreamReplacer replacer_;
  BlockReader reader_;  // a block, behind the room for a CR held back
  std::size_t replacements_ = 0;
};

// A worker for each thread, each writing through a twin of `out`; false when the system
// gives no descriptor for one.
bool hireWorkers(Shared& shared, TextWriter& out, std::size_t threads, std::string_view pattern,
                 std::string_view replacement, bool ignoreCase, std::deque<Worker>& workers) {
  // Room for a block's text written, every LF widened, and a line beyond it.
  const std::size_t outBlock = 2 * shared.block + std::size_t{64} * 1024;
  for (std::size_t i = 0; i < threads; ++i) {
    std::unique_ptr<TextWriter> writer = out.twin(outBlock);
    if (!writer)
      return false;
    workers.emplace_back(shared, std::move(writer), pattern, replacement, ignoreCase);
  }
  return true;
}

// Starts every worker but the first, which is the caller's; false when a thread could not
// be started (those started are left to stop).
bool startCrew(std::deque<Worker>& workers, std::vector<std::jthread>& crew) {
  const std::uint64_t step = workers.size();
  try {
    // Signals must reach the caller's thread, which stops on them.
    SignalsHeldBack held;
    crew.reserve(workers.size() - 1);
    for (std::uint64_t k = 1; k < step; ++k)
      crew.emplace_back([&worker = workers[k], k, step] { worker.run(k, step); });
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

std::size_t threadsFor(std::uint64_t size, std::size_t threads, std::size_t block) {
  const std::uint64_t blocks = size / std::max<std::size_t>(block, 1);
  return static_cast<std::size_t>(std::min<std::uint64_t>(threads, blocks / kBlocksPerThread));
}

ParallelOutcome replaceInParallel(int source, std::uint64_t size, std::string_view pattern,
                                  std::string_view replacement, bool ignoreCase, LineEnds ends,
                                  TextWriter& out, std::size_t threads, std::size_t block) {
  ParallelOutcome outcome;
  block = std::max<std::size_t>(block, 1);
  threads = threadsFor(size, threads, block);
  if (!kReadAtFromThreads || pattern.find('\n') != std::string_view::npos || threads < 2)
    return outcome;
  Shared shared(source, size, block, ends, threads);
  std::deque<Worker> workers;
  if (!hireWorkers(shared, out, threads, pattern, replacement, ignoreCase, workers))
    return outcome;
  {
    // Declared after the workers, so that every thread is joined before they go.
    std::vector<std::jthread> crew;
    if (!startCrew(workers, crew)) {
      // Block 0 is not made yet: no thread has written or will write.
      shared.turns.stop();
      return outcome;
    }
    workers.front().run(0, threads);
  }
  for (Worker& worker : workers) {
    worker.close();
    outcome.replacements += worker.replacements();
  }
  outcome.applied = true;
  outcome.threads = threads;
  outcome.readWhole = !shared.readFailed && !interrupted();
  outcome.writeError = shared.writeError;
  outcome.linesEndInLf = shared.linesEndInLf;
  return outcome;
}

}  // namespace tamblo
