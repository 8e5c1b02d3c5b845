#include "file_compare.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "descriptor.h"
#include "file_diff.h"
#include "file_system.h"
#include "interruption.h"
#include "shown.h"

namespace tamblo {

void LineEndTally::add(const LineEndTally& next) {
  if (next.empty)
    return;
  if (empty) {
    *this = next;
    return;
  }
  lf += next.lf;
  crlf += next.crlf;
  if (last == '\r' && next.first == '\n') {
    --lf;
    ++crlf;
  }
  last = next.last;
}

std::string LineEndTally::style() const {
  if (!lf && !crlf)
    return "none";
  std::string out = lf && crlf ? "mixed" : crlf ? "CR LF" : "LF";
  if (last != '\n')
    out += ", the last line without";
  return out;
}

LineEndTally tallyOf(std::string_view bytes) {
  LineEndTally tally;
  if (bytes.empty())
    return tally;
  tally.empty = false;
  tally.first = bytes.front();
  tally.last = bytes.back();
  // memchr() outruns a count of every byte where lines are tens of bytes long.
  for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
       at = bytes.find('\n', at + 1)) {
    ++(at > 0 && bytes[at - 1] == '\r' ? tally.crlf : tally.lf);
  }
  return tally;
}

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
// Blocks are compared this much at a time, and only the piece that differs byte by byte.
constexpr std::size_t kPiece = 256;

std::size_t equalFromStart(const char* a, const char* b, std::size_t n) {
  std::size_t at = 0;
  while (at < n && std::memcmp(a + at, b + at, std::min(kPiece, n - at)) == 0)
    at += kPiece;
  if (at >= n)
    return n;
  while (a[at] == b[at])
    ++at;
  return at;
}

std::size_t equalToEnd(const char* a, const char* b, std::size_t n) {
  std::size_t count = 0;
  while (count < n) {
    const std::size_t piece = std::min(kPiece, n - count);
    if (std::memcmp(a + n - count - piece, b + n - count - piece, piece) != 0)
      break;
    count += piece;
  }
  while (count < n && a[n - count - 1] == b[n - count - 1])
    ++count;
  return count;
}

// One of the two files, read at given offsets.
struct Side {
  explicit Side(const std::string& file) : path(file) {}

  const std::string& path;
  Descriptor file;
  std::uint64_t size = 0;
  AlignedBuffer buffer{kBlock};

  bool open(std::string* err) {
    HostFiles host;  // the old file and the staged one, read where they are
    file = openForReading(host, path);
    const std::optional<FileStamp> stamp = file.isOpen() ? fileStamp(file.get()) : std::nullopt;
    if (!stamp) {
      *err = "open " + shown(path) + " failed.";
      return false;
    }
    size = stamp->size;
    return true;
  }
  // All `n` bytes from `offset`; the file's end before them is an error too.
  std::optional<std::string_view> read(std::uint64_t offset, std::size_t n, std::string* err) {
    std::size_t got = 0;
    while (got < n) {
      const std::ptrdiff_t part =
          readAt(file.get(), buffer.data() + got, n - got, static_cast<std::int64_t>(offset + got));
      if (part <= 0) {
        *err = interrupted() ? kDiffStopped : "read " + shown(path) + " failed.";
        return std::nullopt;
      }
      got += static_cast<std::size_t>(part);
    }
    return std::string_view(buffer.data(), n);
  }
};

// The starts of the last few lines before a point, kept as the bytes before it pass.
class LineStarts {
 public:
  explicit LineStarts(std::size_t keep) : keep_(keep) {}

  void pass(std::string_view bytes, std::uint64_t offset) {
    std::vector<std::uint64_t> found;
    for (std::size_t end = bytes.size(); found.size() < keep_ && end > 0;) {
      const std::size_t lf = bytes.rfind('\n', end - 1);
      if (lf == std::string_view::npos)
        break;
      found.push_back(offset + lf + 1);
      end = lf;
    }
    starts_.insert(starts_.end(), found.rbegin(), found.rend());
    if (starts_.size() > keep_)
      starts_.erase(starts_.begin(), starts_.end() - static_cast<std::ptrdiff_t>(keep_));
  }
  // The start `back` lines before the last line (or the file's start), and how many
  // lines back that is.
  std::pair<std::uint64_t, std::size_t> before(std::size_t back) const {
    if (starts_.size() > back)
      return {starts_[starts_.size() - 1 - back], back};
    return {0, starts_.size()};
  }

 private:
  std::size_t keep_;
  std::vector<std::uint64_t> starts_;
};

struct Stretches {
  std::uint64_t head = 0, tail = 0;  // bytes alike from the start, and from the end
  LineEndTally headEnds, tailEnds;
  std::uint64_t firstTailLf = kNoOffset;  // in the old file
};

bool compareHeads(Side& a, Side& b, LineStarts& starts, Stretches& alike, std::string* err) {
  const std::uint64_t common = std::min(a.size, b.size);
  while (alike.head < common) {
    if (interrupted()) {
      *err = kDiffStopped;
      return false;
    }
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, common - alike.head));
    const std::optional<std::string_view> x = a.read(alike.head, n, err);
    const std::optional<std::string_view> y = x ? b.read(alike.head, n, err) : std::nullopt;
    if (!y)
      return false;
    const std::string_view equal = x->substr(0, equalFromStart(x->data(), y->data(), n));
    alike.headEnds.add(tallyOf(equal));
    starts.pass(equal, alike.head);
    alike.head += equal.size();
    if (equal.size() < n)
      break;
  }
  return true;
}

// The tail never reaches back into the head: a byte alike in both counts once.
bool compareTails(Side& a, Side& b, Stretches& alike, std::string* err) {
  const std::uint64_t limit = std::min(a.size, b.size) - alike.head;
  while (alike.tail < limit) {
    if (interrupted()) {
      *err = kDiffStopped;
      return false;
    }
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, limit - alike.tail));
    const std::optional<std::string_view> x = a.read(a.size - alike.tail - n, n, err);
    const std::optional<std::string_view> y =
        x ? b.read(b.size - alike.tail - n, n, err) : std::nullopt;
    if (!y)
      return false;
    const std::size_t count = equalToEnd(x->data(), y->data(), n);
    const std::string_view equal = x->substr(n - count);
    LineEndTally ends = tallyOf(equal);
    ends.add(alike.tailEnds);
    alike.tailEnds = ends;
    if (const std::size_t lf = equal.find('\n'); lf != std::string_view::npos)
      alike.firstTailLf = a.size - alike.tail - count + lf;
    alike.tail += count;
    if (count < n)
      break;
  }
  return true;
}

// The line ends of the bytes of `side` between the two stretches.
bool tallyMiddle(Side& side, const Stretches& alike, LineEndTally& ends, std::string* err) {
  ends = alike.headEnds;
  for (std::uint64_t at = alike.head; at < side.size - alike.tail;) {
    if (interrupted()) {
      *err = kDiffStopped;
      return false;
    }
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, side.size - alike.tail - at));
    const std::optional<std::string_view> bytes = side.read(at, n, err);
    if (!bytes)
      return false;
    ends.add(tallyOf(*bytes));
    at += n;
  }
  ends.add(alike.tailEnds);
  return true;
}

}  // namespace

bool compareFiles(const std::string& oldFile, const std::string& newFile, std::size_t context,
                  FileComparison& result, std::string* err) {
  Side a(oldFile), b(newFile);
  if (!a.open(err) || !b.open(err))
    return false;
  Stretches alike;
  LineStarts starts(context + 1);
  if (!compareHeads(a, b, starts, alike, err))
    return false;
  result = FileComparison();
  result.same = alike.head == a.size && alike.head == b.size;
  if (result.same) {
    result.oldEnds = result.newEnds = alike.headEnds;
    return true;
  }
  if (!compareTails(a, b, alike, err) || !tallyMiddle(a, alike, result.oldEnds, err) ||
      !tallyMiddle(b, alike, result.newEnds, err))
    return false;
  const auto [resumeAt, back] = starts.before(context);
  result.resumeAt = resumeAt;
  result.resumeLine = alike.headEnds.lines() - back;
  if (alike.firstTailLf != kNoOffset) {
    result.oldTailAt = alike.firstTailLf + 1;
    result.newTailAt = b.size - (a.size - result.oldTailAt);
  }
  return true;
}

}  // namespace tamblo
