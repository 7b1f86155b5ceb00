#pragma once

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "procedure/search_host.h"

namespace regwfq::cli {

// One line on a terminal that follows a whole analysis: the q searches done of how many, the
// time so far and an estimate of the rest. It is redrawn in place ("\r", erase to the end of
// the line) and erased by Clear(), so nothing of it stays in the terminal's scrollback.
class TerminalProgress {
 public:
  // searches: the q searches the analysis will make (one per range size below the full one).
  TerminalProgress(std::ostream& out, int searches);
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  // Wraps a search's progress window so that its opening and closing move the line on.
  std::unique_ptr<analysis::ProgressWindow> Follow(std::unique_ptr<analysis::ProgressWindow> window,
                                                   analysis::ProgressKind kind);
  // Redraws the line when the last drawing is old enough; called while a search runs.
  void Tick();
  // Erases the line (before anything else is written to the terminal, and at the end).
  void Clear();

  // The line's text at a given state; public for the tests.
  static std::string LineText(int done, int searches, bool fSearch,
                              std::chrono::steady_clock::duration elapsed,
                              std::chrono::steady_clock::duration searchesElapsed);

 private:
  class Window;
  void Started(analysis::ProgressKind kind);
  void Ended(analysis::ProgressKind kind);
  void Draw();

  std::ostream& out_;
  int searches_;
  int done_ = 0;
  bool fSearch_ = false;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point firstQ_{};
  std::chrono::steady_clock::time_point lastDraw_{};
};

// Whether standard error is a terminal, where the progress line belongs.
bool StandardErrorIsTerminal();

}  // namespace regwfq::cli
