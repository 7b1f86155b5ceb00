/*
 * Keeps one redrawn progress line on a terminal for a whole analysis. Follow calls Started and
 * wraps each search's window in a Window whose destructor calls Ended; these update the F-test
 * flag or the count of finished q searches and redraw. Between those events, Tick redraws at most
 * every 250 ms. The time left is estimated from q searches only, timed from the first one's start,
 * and Clear erases the line, also on destruction.
 */
#include "terminal_progress.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace regwfq::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Often enough for the elapsed time to count up, seldom enough to cost nothing.
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);

// Truncates to whole seconds and never wraps into hours: 125 s gives "2:05" and 3700 s gives
// "61:40".
std::string MinutesAndSeconds(Clock::duration d) {
  const long seconds =
      static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

// Passes every call on to the search's window and tells the line when the search ends.
class TerminalProgress::Window final : public analysis::ProgressWindow {
 public:
  Window(TerminalProgress& progress, std::unique_ptr<analysis::ProgressWindow> inner,
         analysis::ProgressKind kind)
      : progress_(progress), inner_(std::move(inner)), kind_(kind) {}
  ~Window() override { progress_.Ended(kind_); }

  void SetCaption(const std::string& caption) override { inner_->SetCaption(caption); }
  void Log(const std::string& line) override { inner_->Log(line); }
  void Repaint() override { inner_->Repaint(); }

 private:
  TerminalProgress& progress_;
  std::unique_ptr<analysis::ProgressWindow> inner_;
  analysis::ProgressKind kind_;
};

TerminalProgress::TerminalProgress(std::ostream& out, int searches)
    : out_(out), searches_(searches), start_(Clock::now()) {}

TerminalProgress::~TerminalProgress() { Clear(); }

std::unique_ptr<analysis::ProgressWindow> TerminalProgress::Follow(
    std::unique_ptr<analysis::ProgressWindow> window, analysis::ProgressKind kind) {
  Started(kind);
  return std::make_unique<Window>(*this, std::move(window), kind);
}

void TerminalProgress::Started(analysis::ProgressKind kind) {
  if (kind == analysis::ProgressKind::F) {
    fSearch_ = true;
  } else if (firstQ_ == Clock::time_point{}) {
    firstQ_ = Clock::now();
  }
  Draw();
}

void TerminalProgress::Ended(analysis::ProgressKind kind) {
  if (kind == analysis::ProgressKind::F) {
    fSearch_ = false;
  } else {
    ++done_;
  }
  Draw();
}

void TerminalProgress::Tick() {
  // lastDraw_ starts at the clock's zero, so the first Tick always draws.
  if (Clock::now() - lastDraw_ >= kRedrawEvery) Draw();
}

void TerminalProgress::Draw() {
  lastDraw_ = Clock::now();
  const Clock::duration searching =
      firstQ_ == Clock::time_point{} ? Clock::duration{} : lastDraw_ - firstQ_;
  out_ << '\r' << LineText(done_, searches_, fSearch_, lastDraw_ - start_, searching) << "\033[K"
       << std::flush;
  shown_ = true;
}

void TerminalProgress::Clear() {
  if (!shown_) return;
  out_ << "\r\033[K" << std::flush;
  shown_ = false;
}

std::string TerminalProgress::LineText(int done, int searches, bool fSearch,
                                       Clock::duration elapsed, Clock::duration searchesElapsed) {
  std::string line =
      fSearch ? "F test"
              : "q searches " + std::to_string(done) + " of " + std::to_string(searches) + " done";
  line += ", " + MinutesAndSeconds(elapsed) + " elapsed";
  // The searches done so far set the pace of the rest; before the first there is none.
  if (!fSearch && done > 0 && done < searches) {
    // Average time per finished q search, times the searches left. With 3 of 10 done in 90 s, this
    // gives 30 s × 7 = 210 s, shown as "3:30".
    const Clock::duration rest = searchesElapsed / done * (searches - done);
    line += ", about " + MinutesAndSeconds(rest) + " left";
  }
  return line;
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace regwfq::cli
