#include "file_diff.h"

#include <dtl/dtl.hpp>

#include <cstring>
#include <deque>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "block_reader.h"
#include "descriptor.h"
#include "file_compare.h"
#include "file_system.h"
#include "interruption.h"
#include "shown.h"

namespace tamblo {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
constexpr std::size_t kContext = 3;
// A stretch that differs is looked at in windows of lines growing up to this many.
constexpr std::size_t kWidestWindow = 16384;
// How far the two sides are first followed line by line, side by side.
constexpr std::size_t kNearby = 64;
// Stretches larger than this (lines before times lines after) are shown as all removed
// and then all added: the diff library's time grows with their product.
constexpr std::size_t kLargestStretch = std::size_t{4} << 20;
// A hunk that grows past this many lines is shown and the next one goes on from there.
constexpr std::size_t kLongestHunk = 65536;

// A file of the diff read block by block; without a path, a new file's old side: empty.
class File {
 public:
  bool open(const std::string& path, std::uint64_t from = 0) {
    if (path.empty())
      return true;  // a new file: nothing was there
    // The old file and the staged one, both read where they are.
    HostFiles host;
    descriptor_ = openForReading(host, path);
    if (!descriptor_.isOpen())
      return false;
    blocks_.emplace(descriptor_.get(), kBlock);
    blocks_->seek(from);
    return true;
  }
  // The next block; empty at the end. False on a read error.
  bool next(std::string_view& block) {
    block = {};
    if (!blocks_)
      return true;
    if (blocks_->next(kBlock) < 0)
      return false;
    block = blocks_->window();
    return true;
  }

 private:
  Descriptor descriptor_;
  std::optional<BlockReader> blocks_;
};

// The lines of a file without their line ends, read ahead as far as asked.
class Lines {
 public:
  // From `from`, the start of a line.
  bool open(const std::string& path, std::uint64_t from) {
    position_ = base_ = from;
    return file_.open(path, from);
  }
  // Line `i` ahead of the current one, or null past the end.
  const std::string* at(std::size_t i) {
    while (window_.size() <= i && fill()) {
    }
    return i < window_.size() ? &window_[i] : nullptr;
  }
  void drop(std::size_t n) {
    if (n == 0)
      return;
    position_ = ends_[n - 1];
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(n));
    ends_.erase(ends_.begin(), ends_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  // Where the current line begins in the file.
  std::uint64_t position() const { return position_; }
  bool failed() const { return failed_; }

 private:
  // Reads one more line into the window; false at the end.
  bool fill() {
    for (;;) {
      if (const std::size_t lf = rest_.find('\n', scanned_); lf != std::string::npos) {
        const std::size_t end = lf > start_ && rest_[lf - 1] == '\r' ? lf - 1 : lf;
        window_.emplace_back(rest_, start_, end - start_);
        ends_.push_back(base_ + lf + 1);
        start_ = scanned_ = lf + 1;
        return true;
      }
      // Only the unfinished line is kept before reading on.
      rest_.erase(0, start_);
      base_ += start_;
      start_ = 0;
      scanned_ = rest_.size();
      std::string_view block;
      if (!ended_ && !file_.next(block))
        failed_ = true;
      if (block.empty()) {
        ended_ = true;
        if (rest_.empty())
          return false;
        base_ += rest_.size();
        ends_.push_back(base_);
        window_.push_back(std::move(rest_));
        rest_.clear();
        return true;
      }
      rest_.append(block);
    }
  }

  File file_;
  std::string rest_;
  std::size_t start_ = 0, scanned_ = 0;
  std::uint64_t base_ = 0;      // where rest_ begins in the file
  std::uint64_t position_ = 0;  // where window_'s first line begins
  bool ended_ = false, failed_ = false;
  std::deque<std::string> window_;
  std::deque<std::uint64_t> ends_;  // where each line of window_ ends, its line end included
};

// Lines of one side of a hunk: the first one's number and how many.
struct HunkRange {
  std::size_t start;
  std::size_t count;
};

void writeRange(HunkRange range, std::string& text) {
  // An empty range names the line before it, as the format has it.
  text += std::to_string(range.count == 0 ? range.start - 1 : range.start);
  if (range.count != 1) {
    text += ',';
    text += std::to_string(range.count);
  }
}

// `@@ -OLD +NEW @@`.
void writeHunkHeader(HunkRange old, HunkRange now, DiffOutput& out) {
  std::string& t = out.text;
  t += out.colour ? "\x1b[36m@@ -" : "@@ -";
  writeRange(old, t);
  t += " +";
  writeRange(now, t);
  t += out.colour ? " @@\x1b[m\n" : " @@\n";
}

// Collects the lines of a diff in hunks and writes each out when it is complete.
class Hunks {
 public:
  // Lines are numbered from `firstLine` on both sides.
  Hunks(DiffOutput& out, std::size_t firstLine)
      : out_(out), oldLine_(firstLine), newLine_(firstLine) {}

  void common(const std::string& line) {
    if (open_) {
      lines_.push_back({' ', line});
      ++oldCount_;
      ++newCount_;
      if (++trailing_ > 2 * kContext)
        close();
    } else {
      before_.push_back(line);
      if (before_.size() > kContext)
        before_.pop_front();
    }
    ++oldLine_;
    ++newLine_;
  }
  void removed(const std::string& line) {
    start();
    lines_.push_back({'-', line});
    ++oldCount_;
    ++oldLine_;
  }
  void added(const std::string& line) {
    start();
    lines_.push_back({'+', line});
    ++newCount_;
    ++newLine_;
  }
  void finish() {
    if (open_)
      close();
  }
  bool open() const { return open_; }

 private:
  struct Line {
    char kind;
    std::string text;
  };

  void start() {
    trailing_ = 0;
    if (open_) {
      if (lines_.size() >= kLongestHunk)
        close(false);
      else
        return;
    }
    open_ = true;
    oldStart_ = oldLine_ - before_.size();
    newStart_ = newLine_ - before_.size();
    oldCount_ = newCount_ = before_.size();
    for (std::string& line : before_)
      lines_.push_back({' ', std::move(line)});
    before_.clear();
  }

  // Writes the hunk; its trailing context beyond three lines becomes the next one's lead.
  void close(bool keepLead = true) {
    std::size_t extra = trailing_ > kContext ? trailing_ - kContext : 0;
    oldCount_ -= extra;
    newCount_ -= extra;
    writeHunkHeader({oldStart_, oldCount_}, {newStart_, newCount_}, out_);
    const bool c = out_.colour;
    std::string& t = out_.text;
    for (std::size_t i = 0; i + extra < lines_.size(); ++i) {
      const Line& line = lines_[i];
      if (c && line.kind != ' ')
        t += line.kind == '-' ? "\x1b[31m" : "\x1b[32m";
      t += line.kind;
      t += line.text;
      t += c && line.kind != ' ' ? "\x1b[m\n" : "\n";
    }
    before_.clear();
    if (keepLead) {
      for (std::size_t i = lines_.size() - std::min(extra, kContext); i < lines_.size(); ++i)
        before_.push_back(std::move(lines_[i].text));
    }
    lines_.clear();
    open_ = false;
    trailing_ = 0;
    if (t.size() > kBlock)
      out_.spill(t);
  }

  DiffOutput& out_;
  std::deque<std::string> before_;  // the last common lines, the lead of the next hunk
  std::vector<Line> lines_;
  bool open_ = false;
  std::size_t trailing_ = 0;  // common lines at the end of the open hunk
  std::size_t oldLine_, newLine_;
  std::size_t oldStart_ = 0, newStart_ = 0, oldCount_ = 0, newCount_ = 0;
};

// Whether line `k` ahead is the same on both sides, the end of both counting as the same.
bool equalAt(Lines& a, Lines& b, std::size_t k) {
  const std::string* x = a.at(k);
  const std::string* y = b.at(k);
  return x && y ? *x == *y : !x && !y;
}

// The first pair of lines, within `width` lines of each side, where the two sides meet
// again: equal lines, best those followed by equal lines (or by the end of both), then
// the nearest.
bool findMeeting(Lines& a, Lines& b, std::size_t width, std::size_t& i, std::size_t& j) {
  std::unordered_map<std::string_view, std::size_t> firstIn;
  for (std::size_t k = 0; k < width && a.at(k); ++k)
    firstIn.try_emplace(*a.at(k), k);
  bool found = false, bestFollows = false;
  for (std::size_t k = 0; k < width && b.at(k); ++k) {
    auto it = firstIn.find(*b.at(k));
    if (it == firstIn.end())
      continue;
    const std::string* nextA = a.at(it->second + 1);
    const std::string* nextB = b.at(k + 1);
    const bool follows = nextA && nextB ? *nextA == *nextB : !nextA && !nextB;
    if (!found || (follows && !bestFollows) || (follows == bestFollows && it->second + k < i + j)) {
      i = it->second;
      j = k;
      found = true;
      bestFollows = follows;
    }
  }
  return found;
}

// The lines before the meeting point: the diff library's shortest edit where it is small.
void showStretch(Lines& a, Lines& b, std::size_t n, std::size_t m, Hunks& hunks) {
  if (n * m <= kLargestStretch && n > 0 && m > 0) {
    std::vector<std::string_view> x, y;
    for (std::size_t k = 0; k < n; ++k)
      x.emplace_back(*a.at(k));
    for (std::size_t k = 0; k < m; ++k)
      y.emplace_back(*b.at(k));
    dtl::Diff<std::string_view, std::vector<std::string_view>> diff(x, y, true);
    diff.compose();
    for (const auto& [line, info] : diff.getSes().getSequence()) {
      if (info.type == dtl::SES_DELETE)
        hunks.removed(std::string(line));
      else if (info.type == dtl::SES_ADD)
        hunks.added(std::string(line));
      else
        hunks.common(std::string(line));
    }
  } else {
    for (std::size_t k = 0; k < n; ++k)
      hunks.removed(*a.at(k));
    for (std::size_t k = 0; k < m; ++k)
      hunks.added(*b.at(k));
  }
  a.drop(n);
  b.drop(m);
}

// Writes out the hunk of a new file's `count` lines from line `first` on, added as
// `body` holds them, and empties `body`.
// `removed`: the lines are the old file's, all gone.
void writeWholeHunk(std::size_t first, std::size_t count, bool removed, std::string& body,
                    DiffOutput& out) {
  if (removed)
    writeHunkHeader({first, count}, {1, 0}, out);
  else
    writeHunkHeader({1, 0}, {first, count}, out);
  if (body.size() < kBlock) {
    out.text += body;
    body.clear();
    if (out.text.size() > kBlock)
      out.spill(out.text);
  } else {
    // Large lines go out as they are, not copied behind the header.
    out.spill(out.text);
    out.spill(body);
  }
}

// Hands each line of `block` without its LF to `addLine`, the first joined to `partial`
// (the unfinished line of the blocks before), and leaves its own unfinished line there.
template <typename AddLine>
void addLines(std::string_view block, std::string& partial, AddLine& addLine) {
  for (std::size_t lf = block.find('\n'); lf != std::string_view::npos; lf = block.find('\n')) {
    if (partial.empty()) {
      addLine(block.substr(0, lf));
    } else {
      partial += block.substr(0, lf);
      addLine(partial);
      partial.clear();
    }
    block.remove_prefix(lf + 1);
  }
  partial += block;
}

// A new file, every line added, or a removed one, every line gone: streamed straight from
// its blocks in hunks of bounded size.
bool showWholeFile(const std::string& newFile, bool removed, DiffOutput& out, std::string* err) {
  File file;
  if (!file.open(newFile)) {
    *err = "open " + shown(newFile) + " failed.";
    return false;
  }
  std::string body, partial;
  std::size_t first = 1, count = 0;
  const std::string_view lead =
      removed ? (out.colour ? "\x1b[31m-" : "-") : (out.colour ? "\x1b[32m+" : "+");
  const std::string_view end = out.colour ? "\x1b[m\n" : "\n";
  auto addLine = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    // One copy of the line into room made once, rather than three appends.
    const std::size_t at = body.size();
    body.resize(at + lead.size() + line.size() + end.size());
    char* to = body.data() + at;
    std::memcpy(to, lead.data(), lead.size());
    std::memcpy(to + lead.size(), line.data(), line.size());
    std::memcpy(to + lead.size() + line.size(), end.data(), end.size());
    if (++count == kLongestHunk) {
      writeWholeHunk(first, count, removed, body, out);
      first += count;
      count = 0;
    }
  };
  for (;;) {
    if (interrupted() || out.halted) {
      *err = kDiffStopped;
      return false;
    }
    std::string_view block;
    if (!file.next(block)) {
      *err = "read " + shown(newFile) + " failed.";
      return false;
    }
    if (block.empty())
      break;
    addLines(block, partial, addLine);
  }
  if (!partial.empty())
    addLine(partial);
  if (count > 0)
    writeWholeHunk(first, count, removed, body, out);
  return true;
}

// The lines from the current ones up to where the two sides meet again: `i` of the old
// side and `j` of the new.
void findStretch(Lines& a, Lines& b, std::size_t& i, std::size_t& j) {
  i = j = 0;
  // A replacement changes lines in place: the two sides most often meet again at the
  // same distance, which needs no search.
  bool met = false;
  for (std::size_t k = 1; !met && k <= kNearby; ++k) {
    const std::string* x = a.at(k);
    const std::string* y = b.at(k);
    met = x && y ? *x == *y && equalAt(a, b, k + 1) : !x && !y;
    if (met)
      i = j = k;
    else if (!x || !y)
      break;
  }
  for (std::size_t width = 8; !met && width <= kWidestWindow; width *= 8)
    met = findMeeting(a, b, width, i, j);
  if (!met) {
    // No line in sight is on both sides: show what is in sight as replaced.
    i = 0;
    j = 0;
    while (i < kWidestWindow && a.at(i))
      ++i;
    while (j < kWidestWindow && b.at(j))
      ++j;
  }
}

// The hunks of the lines from `alike.resumeAt` on. From the line where both sides reach
// the tail they end in alike, only the open hunk's trailing context is left to show.
bool diffLines(const std::string& oldFile, const std::string& newFile, const FileComparison& alike,
               DiffOutput& out, std::string* err) {
  Lines a, b;
  a.open(oldFile, alike.resumeAt);
  b.open(newFile, alike.resumeAt);
  Hunks hunks(out, alike.resumeLine + 1);
  // Lines alike from there on stay side by side: once in the tail, always.
  bool inTail = false;
  for (std::size_t step = 0;; ++step) {
    // Looked at now and then: a step is one line.
    if (step % 1024 == 0 && (interrupted() || out.halted)) {
      *err = kDiffStopped;
      return false;
    }
    inTail = inTail || (a.position() == alike.oldTailAt && b.position() == alike.newTailAt);
    if (inTail && !hunks.open())
      break;
    const std::string* x = a.at(0);
    const std::string* y = b.at(0);
    if (!x && !y)
      break;
    if (inTail || (x && y && *x == *y)) {
      hunks.common(*x);
      a.drop(1);
      b.drop(1);
      continue;
    }
    std::size_t i = 0, j = 0;
    if (x && y)
      findStretch(a, b, i, j);
    else
      (x ? i : j) = 1;
    showStretch(a, b, i, j, hunks);
  }
  hunks.finish();
  if (a.failed() || b.failed())
    *err = "read failed.";
  return true;
}

// No `alike`: a new file, or with `removed` a file removed.
void writeHeader(const std::string& name, const FileComparison* alike, DiffOutput& out,
                 bool removed = false) {
  const bool c = out.colour;
  out.text += c ? "\x1b[1m--- " : "--- ";
  if (!alike && !removed) {
    out.text += "/dev/null";
  } else {
    out.text += "a/";
    out.text += name;
  }
  if (removed) {
    out.text += "\n+++ /dev/null";
  } else {
    out.text += "\n+++ b/";
    out.text += name;
  }
  out.text += c ? "\x1b[m\n" : "\n";
  if (alike && !alike->oldEnds.empty && alike->oldEnds.style() != alike->newEnds.style()) {
    out.text += "line ends: ";
    out.text += alike->oldEnds.style();
    out.text += " -> ";
    out.text += alike->newEnds.style();
    out.text += '\n';
  }
}

}  // namespace

bool diffFiles(const std::string& oldFile, const std::string& newFile, const std::string& name,
               DiffOutput& out, std::string* err) {
  err->clear();
  if (oldFile.empty()) {
    writeHeader(name, nullptr, out);
    return showWholeFile(newFile, false, out, err);
  }
  FileComparison alike;
  // The line ends of both files are known before their lines are compared: the header
  // names them before the first hunk.
  if (!compareFiles(oldFile, newFile, kContext, alike, err) || alike.same)
    return false;
  writeHeader(name, &alike, out);
  return diffLines(oldFile, newFile, alike, out, err);
}

bool diffRemovedFile(const std::string& oldFile, const std::string& name, DiffOutput& out,
                     std::string* err) {
  err->clear();
  writeHeader(name, nullptr, out, true);
  return showWholeFile(oldFile, true, out, err);
}

}  // namespace tamblo
