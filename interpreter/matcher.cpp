#include "matcher.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ascii_case.h"
#include "vector_sweeps.h"

namespace tamblo {

namespace {

char otherCase(char c) {
  const char lower = asciiLower(c);
  return lower != c ? lower : asciiUpper(c);
}

// Byte equality of two short runs; cheaper than a call for the few bytes after a first
// byte that matched.
bool sameBytes(const char* a, const char* b, std::size_t n) {
  if (n > 16)
    return std::memcmp(a, b, n) == 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i])
      return false;
  }
  return true;
}

// Free room that a sweep asks for before it begins; less is written out first.
constexpr std::size_t kSweepRoom = 4096;

}  // namespace

bool sameChar(char a, char b, bool ignoreCase) {
  return a == b || (ignoreCase && asciiLower(a) == asciiLower(b));
}

bool sameText(std::string_view a, std::string_view b, bool ignoreCase) {
  return ignoreCase ? sameIgnoringAsciiCase(a, b) : a == b;
}

StreamReplacer::StreamReplacer(std::string pattern, std::string replacement, bool ignoreCase,
                               TextWriter& out)
    : pattern_(std::move(pattern)),
      replacement_(std::move(replacement)),
      ignoreCase_(ignoreCase),
      first_(pattern_[0]),
      firstOther_(ignoreCase ? otherCase(first_) : first_),
      last_(pattern_.back()),
      lastOther_(ignoreCase ? otherCase(last_) : last_),
      kept_(out.lineEnds() == LineEnds::kept),
      wide_(hasAvx2() && pattern_.size() <= 16 && pattern_.find('\n') == std::string::npos),
      out_(out) {
  for (const char c : replacement_) {
    if (c == '\n' && !kept_)
      written_ += '\r';
    written_ += c;
  }
  for (std::size_t i = 0; i < pattern_.size() && i < sizeof head_; ++i) {
    const bool letter = ignoreCase_ && otherCase(pattern_[i]) != pattern_[i];
    head_[i] = letter ? asciiLower(pattern_[i]) : pattern_[i];
    fold_[i] = letter ? 0x20 : 0;
  }
  if (written_.size() <= sizeof written16_)
    std::memcpy(written16_, written_.data(), written_.size());
  else
    wide_ = false;
}

inline bool StreamReplacer::restMatches(const char* at) const {
  const std::size_t rest = pattern_.size() - 1;
  if (ignoreCase_)
    return sameText(std::string_view(at + 1, rest), std::string_view(pattern_).substr(1), true);
  return sameBytes(at + 1, pattern_.data() + 1, rest);
}

Probe StreamReplacer::probe() const {
  return probeFor(pattern_.size(), first_, firstOther_, last_, lastOther_, head_, fold_);
}

bool StreamReplacer::folds() const {
  return first_ != firstOther_ || last_ != lastOther_;
}

std::size_t StreamReplacer::nextOccurrence(std::string_view text, std::size_t at,
                                           std::size_t limit) const {
  if (at >= limit)
    return at;
  const std::size_t m = pattern_.size();
  const char* const begin = text.data();
  // Sixteen starts at a time while both loads, and a check of what they find, stay
  // inside the text.
  const std::size_t reach = std::max<std::size_t>(m + 15, 32);
  if (kVectorSweeps && text.size() >= reach) {
    const Probe probe = this->probe();
    const std::size_t stop = std::min(limit, text.size() - reach + 1);
    auto longMatches = [this](const char* start) { return restMatches(start); };
    if (folds() ? findVerified<true>(probe, m, begin, &at, stop, longMatches)
                : findVerified<false>(probe, m, begin, &at, stop, longMatches)) {
      return at;
    }
  }
  for (; at < limit; ++at) {
    if (begin[at] != first_ && begin[at] != firstOther_)
      continue;
    if (text.size() - at < m || restMatches(begin + at))
      return at;
  }
  return limit;
}

std::size_t StreamReplacer::scanKept(std::string_view text, std::size_t done, std::size_t limit) {
  const std::size_t m = pattern_.size();
  const std::size_t r = written_.size();
  std::size_t written = done;  // the bytes before it have gone out
  std::size_t at = nextOccurrence(text, done, limit);
  for (; at < limit && text.size() - at >= m; at = nextOccurrence(text, at, limit)) {
    // Mostly a line's worth and a few bytes: one copy into the buffer, no calls.
    const std::size_t stretch = at - written;
    std::span<char> room = out_.room(std::min(stretch + r, kSweepRoom));
    if (room.size() >= stretch + r) {
      std::memcpy(room.data(), text.data() + written, stretch);
      std::memcpy(room.data() + stretch, written_.data(), r);
      out_.commit(room.data() + stretch + r);
    } else {
      out_.write(text.substr(written, stretch));
      out_.write(replacement_);
    }
    at += m;
    written = at;
    ++replacements_;
  }
  if (at > written)
    out_.write(text.substr(written, at - written));
  return at;
}

std::size_t StreamReplacer::scan(std::string_view text, std::size_t done, std::size_t limit) {
  return kept_ ? scanKept(text, done, limit) : scanWidening(text, done, limit);
}

// One widening scan of a text into the writer's buffer: the vector sweeps while they
// have room to read and write, and byte by byte near the ends of the text or the buffer.
class StreamReplacer::WideningScan {
 public:
  WideningScan(StreamReplacer& replacer, std::string_view text, std::size_t done, std::size_t limit)
      : replacer_(replacer),
        text_(text),
        from_(text.data() + done),
        stop_(text.data() + limit),
        end_(text.data() + text.size()),
        probe_(replacer.probe()),
        sweep_{replacer.pattern_.size(), replacer.written_.data(), replacer.written_.size(),
               replacer.written16_},
        slack_(static_cast<std::ptrdiff_t>(32 + std::max<std::size_t>(sweep_.r, 16))),
        fastEnd_(sweepEnd(kVectorSweeps, std::max<std::size_t>(sweep_.m + 15, 32), 16)),
        wideEnd_(sweepEnd(replacer.wide_, kWideReach, 32)) {
    refill(std::min(2 * static_cast<std::size_t>(stop_ - from_), kSweepRoom));
  }

  // Where it stopped, as scan() says.
  std::size_t run() {
    while (from_ < stop_) {
      if (from_ < wideEnd_)
        sweepWide();
      if (from_ < fastEnd_)
        sweepNarrow();
      if (from_ >= stop_ || !stepOne())
        break;
    }
    replacer_.out_.commit(out_);
    return static_cast<std::size_t>(from_ - text_.data());
  }

 private:
  // Where a sweep that reads `reach` bytes ahead and takes `step` bytes a step stops:
  // the text's start when it does not apply or the text is too short.
  const char* sweepEnd(bool applies, std::size_t reach, std::size_t step) const {
    const std::size_t limit = static_cast<std::size_t>(stop_ - text_.data());
    if (!applies || text_.size() < reach || limit < step)
      return text_.data();
    return text_.data() + std::min(limit - (step - 1), text_.size() - reach + 1);
  }

  // Commits what the scan wrote, then takes the free end of the buffer.
  void refill(std::size_t wanted) {
    if (out_ != nullptr)
      replacer_.out_.commit(out_);
    std::span<char> room = replacer_.out_.room(wanted);
    out_ = room.data();
    roomEnd_ = out_ + room.size();
  }

  // A replacement too long to copy in the scan goes out through the writer.
  void writeLong() {
    replacer_.out_.commit(out_);
    replacer_.out_.write(replacer_.replacement_);
    out_ = nullptr;
    refill(kSweepRoom);
  }

  void take(const Swept& swept) {
    from_ = swept.from;
    out_ = swept.out;
    replacer_.replacements_ = swept.replacements;
  }

  // Thirty-two bytes at a time, for a short pattern and replacement.
  void sweepWide() {
    if (static_cast<std::size_t>(roomEnd_ - out_) <= kWideSlack)
      refill(kSweepRoom);
    const Swept at{from_, out_, replacer_.replacements_};
    const char* const outEnd = roomEnd_ - kWideSlack;
    take(replacer_.folds() ? sweepWideningAvx2<true>(probe_, sweep_, at, wideEnd_, outEnd)
                           : sweepWideningAvx2<false>(probe_, sweep_, at, wideEnd_, outEnd));
  }

  // Sixteen bytes at a time.
  void sweepNarrow() {
    if (roomEnd_ - out_ < slack_)
      refill(kSweepRoom);
    const StreamReplacer& replacer = replacer_;
    auto longMatches = [&replacer](const char* at) { return replacer.restMatches(at); };
    const Swept swept = sweepWideningSse2(probe_, sweep_, {from_, out_, replacer_.replacements_},
                                          fastEnd_, roomEnd_, slack_, kSweepRoom / 4, longMatches);
    take(swept);
    if (swept.atLong)
      replaced(false);
  }

  // One byte, or one occurrence; false at a possible occurrence that the end of the text
  // leaves undecided.
  bool stepOne() {
    if (roomEnd_ - out_ < 2)
      refill(2);
    const char c = *from_;
    if (c == replacer_.first_ || c == replacer_.firstOther_) {
      if (static_cast<std::size_t>(end_ - from_) < sweep_.m)
        return false;
      if (replacer_.restMatches(from_)) {
        replaced(static_cast<std::size_t>(roomEnd_ - out_) >= sweep_.r);
        return true;
      }
    }
    if (c == '\n')
      *out_++ = '\r';
    *out_++ = *from_++;
    return true;
  }

  // The occurrence at from_ replaced: copied into the room left, or written through the
  // writer when it does not fit there.
  void replaced(bool fits) {
    if (fits) {
      std::memcpy(out_, sweep_.written, sweep_.r);
      out_ += sweep_.r;
    } else {
      writeLong();
    }
    from_ += sweep_.m;
    ++replacer_.replacements_;
  }

  StreamReplacer& replacer_;
  const std::string_view text_;
  const char* from_;
  const char* const stop_;
  const char* const end_;
  char* out_ = nullptr;
  char* roomEnd_ = nullptr;
  const Probe probe_;
  const SweepText sweep_;
  const std::ptrdiff_t slack_;  // the room a narrow step may write into
  const char* const fastEnd_;
  const char* const wideEnd_;
};

std::size_t StreamReplacer::scanWidening(std::string_view text, std::size_t done,
                                         std::size_t limit) {
  return WideningScan(*this, text, done, limit).run();
}

void StreamReplacer::process(std::string_view text, std::size_t done) {
  done = scan(text, done, text.size());
  carry_.assign(text.substr(done));
}

void StreamReplacer::feed(std::string_view piece) {
  const std::size_t m = pattern_.size();
  if (carry_.empty()) {
    process(piece, 0);
    return;
  }
  if (piece.size() < m - 1) {
    // Too short to settle the carry: go on with both as one text.
    std::string text = std::move(carry_);
    carry_.clear();
    text.append(piece);
    process(text, 0);
    return;
  }
  // Occurrences that begin in the carry end within the next m - 1 bytes, so are all
  // decided there; the rest of the piece is searched where it lies, without copying it.
  const std::string join = carry_ + std::string(piece.substr(0, m - 1));
  const std::size_t carried = carry_.size();
  carry_.clear();
  const std::size_t done = scan(join, 0, carried);
  process(piece, done - carried);
}

bool StreamReplacer::readInPlace(TextReader& reader) {
  // A read of this size needs no more of the buffer than a sweep, and an occurrence more
  // than once in this many bytes is cheaper copied than cut out. The edits' texts are
  // kept until their block is written: a long replacement is written as the sweep
  // writes it.
  constexpr std::size_t kRead = std::size_t{64} * 1024;
  constexpr std::size_t kDenseEvery = 256;
  constexpr std::size_t kLongestEdit = 1024;
  if (!kept_ || copying_)
    return false;
  const std::size_t m = pattern_.size();
  const std::span<char> room = out_.room(carry_.size() + kRead);
  // A writer's buffer too small to read into is left to feed() too.
  if (replacement_.size() > kLongestEdit || room.size() <= carry_.size()) {
    copying_ = true;
    return false;
  }
  char* const start = room.data();
  std::memcpy(start, carry_.data(), carry_.size());
  const std::ptrdiff_t got =
      reader.readInto(start + carry_.size(), std::min(room.size() - carry_.size(), kRead));
  if (got <= 0)
    return false;
  const std::string_view text(start, carry_.size() + static_cast<std::size_t>(got));
  // Places that the next read may complete into an occurrence wait for it.
  const std::size_t limit = text.size() >= m ? text.size() - (m - 1) : 0;
  const std::size_t most = text.size() / kDenseEvery;
  std::size_t at = 0;
  std::size_t found = 0;
  for (std::size_t next = nextOccurrence(text, 0, limit); next < limit;
       next = nextOccurrence(text, at, limit)) {
    // Too many: what is left of the read goes to feed() as its carry.
    if (found == most) {
      copying_ = true;
      break;
    }
    out_.replaceInBuffer(start + next, m, replacement_);
    at = next + m;
    ++found;
  }
  replacements_ += found;
  const std::size_t settled = copying_ ? at : std::max(at, limit);
  carry_.assign(text.substr(settled));
  out_.commit(start + settled);
  return !copying_;
}

void StreamReplacer::finish() {
  // Mostly fewer bytes than the pattern, but readInPlace() may hand over a long carry.
  const std::string rest = std::move(carry_);
  carry_.clear();
  out_.write(std::string_view(rest).substr(scan(rest, 0, rest.size())));
}

}  // namespace tamblo
