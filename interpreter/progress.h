// What a long run shows of itself on a terminal: one line on standard error, redrawn a
// few times a second, that nothing else is ever printed over; and the summary that -v
// asks for. The driver tells it of each entry; the files come from the run's tally.
#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "durability.h"

namespace tamblo {

class Progress {
 public:
  // Drawn when `draw`; `tally` is the run's (State::durability).
  Progress(bool draw, const Durability& tally);
  ~Progress();  // the line erased, standard output and error given back
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Whether a run with this console draws the line: standard error a terminal, and
  // standard output not the same one unless it prints nothing of its own (`quiet`).
  static bool wanted(bool quiet);

  // An entry of `section` about to be carried out on `file` (empty for a command line);
  // drawn when `draw` and due.
  void entryStarting(std::string_view section, std::string_view file, bool draw);
  // The entry carried out; `command` when it was a command line that ran.
  void entryDone(bool command);
  // The line erased: something else is about to write on the terminal.
  void erase();

  // Whether the line is drawn at all.
  bool draws() const { return draw_; }

  // The summary: N files written, M created, K commands run, in T s.
  std::string summary() const;

 private:
  class ErasingBuffer;

  void drawIfDue();
  std::string line() const;

  bool draw_;
  const Durability& tally_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point drawn_{};
  bool shown_ = false;  // the line is on the terminal
  std::size_t entries_ = 0;
  std::size_t commands_ = 0;
  std::string section_;
  std::string file_;
  // Standard output and error through buffers that erase the line first.
  std::unique_ptr<ErasingBuffer> out_;
  std::unique_ptr<ErasingBuffer> err_;
};

}  // namespace tamblo
