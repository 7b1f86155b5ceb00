#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "procedure/search_host.h"

namespace regwfq::analysis {

// The lines of a progress window's memo: before each new line, the oldest lines go while more
// than 20 remain, so the memo holds the last 21 lines.
class MemoLog {
 public:
  void Add(const std::string& line);
  const std::deque<std::string>& Lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
};

// What one headless progress window went through.
struct HeadlessWindowRecord {
  ProgressKind kind = ProgressKind::F;
  std::vector<std::string> captions;  // the design caption first, then every SetCaption
  MemoLog memo;                       // what the window would show
  std::vector<std::string> lines;     // every line logged, none dropped
  int repaints = 0;                   // Repaint() calls after the opening paint
  bool closed = false;
};

// A SearchHost without a screen, for the command line and the tests: it records what a search
// did, and can echo every log line to a stream (the command line's --log sends them to stderr).
class HeadlessSearchHost : public SearchHost {
 public:
  explicit HeadlessSearchHost(std::ostream* echo = nullptr) : echo_(echo) {}

  std::unique_ptr<ProgressWindow> OpenProgressWindow(ProgressKind kind) override;
  void RepaintOwner() override;
  void ProcessEvents() override { ++processEventsCalls_; }
  void ShowMessage(const std::string& text) override;
  void RequestTerminate() override;

  // Every window opened so far, oldest first.
  const std::vector<std::shared_ptr<HeadlessWindowRecord>>& Windows() const { return windows_; }
  // The calls in the order they came: "open F", "open Q", "caption <text>", "repaint",
  // "repaint owner", "log <line>", "message <text>", "terminate", "close".
  const std::vector<std::string>& Trace() const { return trace_; }
  long ProcessEventsCalls() const { return processEventsCalls_; }
  const std::vector<std::string>& Messages() const { return messages_; }
  bool TerminateRequested() const { return terminateRequested_; }

 private:
  class Window;

  std::ostream* echo_;
  std::vector<std::shared_ptr<HeadlessWindowRecord>> windows_;
  std::vector<std::string> trace_;
  std::vector<std::string> messages_;
  long processEventsCalls_ = 0;
  bool terminateRequested_ = false;
};

}  // namespace regwfq::analysis
