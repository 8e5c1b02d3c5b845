/*
 * Keeps one progress line on standard error and counts entries for a closing summary. Each entry
 * started or done may redraw the line, subject to two time limits; no timer runs, so it stands
 * still while an entry works. While drawing is on, std::cout and std::cerr run through buffers
 * that erase the line before passing text on. The line itself goes straight to the descriptor,
 * past those buffers, so drawing never triggers an erase.
 */
#include "progress.h"

#include <cstdio>
#include <iostream>
#include <streambuf>

#include <unistd.h>

#include "shown.h"
#include "terminal.h"

namespace tamblo {

namespace {

using Clock = std::chrono::steady_clock;

// Nothing is drawn for a run that ends within this, nor redrawn more often.
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(250);

constexpr std::string_view kErase = "\r\x1b[K";

// A write may take only part of the text, so the loop goes on with what is left.
void writeToTerminal(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0)
      return;  // a line of progress is not worth a failure
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

constexpr unsigned long long kMebibyte = 1024ULL * 1024;

std::string bytesText(unsigned long long bytes) {
  char text[32];
  // KiB are rounded up, so 1 byte shows as 1 KiB and 1025 bytes as 2 KiB; only 0 shows as 0.
  if (bytes < kMebibyte)
    std::snprintf(text, sizeof text, "%llu KiB", (bytes + 1023) / 1024);
  else
    std::snprintf(text, sizeof text, "%.1f MiB",
                  static_cast<double>(bytes) / static_cast<double>(kMebibyte));
  return text;
}

// `text` cut to `columns` at most, never inside a UTF-8 character.
std::string fitted(std::string text, std::size_t columns) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Continuation bytes add no width, so a cut falls on a lead byte: "aéb" in 2 columns is cut at
    // byte 3, leaving "aé".
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
      continue;
    if (++width > columns) {
      text.resize(at);
      break;
    }
  }
  return text;
}

}  // namespace

// A stream's buffer that erases the progress line before anything goes through it.
class Progress::ErasingBuffer : public std::streambuf {
 public:
  // No put area is ever set, so every character written arrives in overflow() or xsputn() and none
  // slips past the erase.
  ErasingBuffer(Progress& progress, std::ostream& stream)
      : progress_(progress), stream_(stream), inner_(stream.rdbuf(this)) {}
  ~ErasingBuffer() override { stream_.rdbuf(inner_); }
  ErasingBuffer(const ErasingBuffer&) = delete;
  ErasingBuffer& operator=(const ErasingBuffer&) = delete;

 protected:
  int overflow(int c) override {
    progress_.erase();
    return c == traits_type::eof() ? traits_type::not_eof(c) : inner_->sputc(static_cast<char>(c));
  }
  std::streamsize xsputn(const char* text, std::streamsize n) override {
    progress_.erase();
    return inner_->sputn(text, n);
  }
  int sync() override { return inner_->pubsync(); }

 private:
  Progress& progress_;
  std::ostream& stream_;
  std::streambuf* inner_;
};

Progress::Progress(bool draw, const Durability& tally)
    : draw_(draw), tally_(tally), start_(Clock::now()) {
  if (!draw_)
    return;
  out_ = std::make_unique<ErasingBuffer>(*this, std::cout);
  err_ = std::make_unique<ErasingBuffer>(*this, std::cerr);
}

Progress::~Progress() {
  erase();
}

bool Progress::wanted(bool quiet) {
  return isTerminal(STDERR_FILENO) && (quiet || !sameTerminal(STDOUT_FILENO, STDERR_FILENO));
}

void Progress::entryStarting(std::string_view section, std::string_view file, bool draw) {
  if (!draw_)
    return;
  section_ = section;
  file_ = file;
  if (draw)
    drawIfDue();
}

void Progress::entryDone(bool command) {
  // Counted even when nothing is drawn, since summary() needs the commands.
  ++entries_;
  commands_ += command ? 1 : 0;
  drawIfDue();
}

void Progress::erase() {
  if (!shown_)
    return;
  // Until the next draw, further erases return at once, so output in many small pieces costs one
  // erase.
  shown_ = false;
  writeToTerminal(kErase);
}

void Progress::drawIfDue() {
  if (!draw_)
    return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < kQuietStart || now - drawn_ < kRedraw)
    return;
  drawn_ = now;
  // What standard output holds goes first, on lines of its own.
  std::cout.flush();
  // After std::cout, whose flushed text may have landed in stdio's buffer.
  std::fflush(stdout);
  // One column stays free so that the line does not wrap: kErase clears a single row.
  const std::string text = fitted(line(), terminalColumns(STDERR_FILENO) - 1);
  writeToTerminal(std::string(kErase) + text);
  shown_ = true;
}

std::string Progress::line() const {
  std::string text = "tamblo: " + std::to_string(entries_) +
                     (entries_ == 1 ? " entry done, " : " entries done, ") +
                     bytesText(tally_.tally().bytes) + " written; " + section_;
  return file_.empty() ? text : text + ' ' + shown(file_);
}

std::string Progress::summary() const {
  const Durability::Tally& tally = tally_.tally();
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  char time[32];
  std::snprintf(time, sizeof time, "%.2f", seconds);
  return "tamblo: " + std::to_string(tally.files) + " files written, " +
         std::to_string(tally.created) + " created, " + std::to_string(commands_) +
         (commands_ == 1 ? " command" : " commands") + " run, in " + time + " s";
}

}  // namespace tamblo
