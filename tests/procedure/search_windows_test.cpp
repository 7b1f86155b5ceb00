/*
 * Tests the progress-window wrappers around the F and q critical-value searches, using a headless
 * host that records every window call as a trace string. Each test checks the value returned, the
 * order of trace entries, and what the window's lines and memo hold. Argument checks must throw
 * before any window opens. A bad bracket must show its message and ask the host to terminate.
 */
#include "procedure/search_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "session/headless_host.h"
#include "common/near.h"

namespace regwfq::analysis {
namespace {

// rfind starting at position 0 can only match at index 0, so this is a prefix test.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(SeekFInWindow, OpensItsWindowWithCaptionThenLogsTheSearch) {
  HeadlessSearchHost host;
  const Extended f = SeekFInWindow(2, 20, host, 0.05L);
  EXPECT_TRUE(NearRel(3.492828477L, f, 1e-9L));
  // The first five trace entries fix the order: the window opens, is captioned and repainted with
  // its owner, all before the first log line.
  const std::vector<std::string> head(host.Trace().begin(), host.Trace().begin() + 5);
  EXPECT_EQ(head, (std::vector<std::string>{"open F", "caption Calculation of F", "repaint",
                                            "repaint owner", "log Calculation Started"}));
  EXPECT_EQ(host.Trace().back(), "close");
  const auto& lines = host.Windows()[0]->lines;
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(StartsWith(lines.back(), "x = 3.49282847"));
  EXPECT_EQ(host.ProcessEventsCalls(), 0);  // no events during the F search
}

TEST(SeekQInWindow, OpensItsWindowWithCaptionThenLogsAndProcessesEvents) {
  HeadlessSearchHost host;
  const Extended q = SeekQInWindow(3, 20, "q 3", 0.05L, host);
  EXPECT_TRUE(NearRel(3.577934725L, q, 1e-9L));  // SciPy 1.10 studentized_range.isf
  const std::vector<std::string> head(host.Trace().begin(), host.Trace().begin() + 5);
  EXPECT_EQ(head, (std::vector<std::string>{"open Q", "caption q 3", "repaint", "repaint owner",
                                            "log Calculation Started"}));
  EXPECT_EQ(host.Trace().back(), "close");
  const auto& window = *host.Windows()[0];
  // The q window is first captioned "Calc q" and then given the caller's caption, so both appear
  // in that order.
  EXPECT_EQ(window.captions, (std::vector<std::string>{"Calc q", "q 3"}));
  EXPECT_TRUE(StartsWith(window.lines.back(), "x = 2.52998"));
  EXPECT_GE(host.ProcessEventsCalls(), 5);  // the window is let in again and again
  // The memo of the window keeps the last 21 of the lines logged.
  const size_t kept = std::min<size_t>(21, window.lines.size());
  EXPECT_EQ(window.memo.Lines().size(), kept);
  EXPECT_TRUE(std::equal(window.memo.Lines().begin(), window.memo.Lines().end(),
                         window.lines.end() - kept));
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_FALSE(host.TerminateRequested());
}

TEST(SeekInWindow, ArgumentsOutsideTheirRangesFailBeforeAnyWindow) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  HeadlessSearchHost host;
  const std::function<void()> calls[] = {
      [&] { SeekQInWindow(1, 10, "q", 0.05L, host); },
      [&] { SeekQInWindow(3, 0, "q", 0.05L, host); },
      [&] { SeekQInWindow(3, 10, "q", nan, host); },
      [&] { SeekQInWindow(3, 10, "q", 1e-21L, host); },
      [&] { SeekFInWindow(0, 10, host, 0.05L); },
      [&] { SeekFInWindow(2, 10, host, 1.5L); },
  };
  // The cases cover a count of 1, zero degrees of freedom, a NaN level, a level of 1e-21, F with
  // 0, and a level of 1.5.
  for (const auto& call : calls) EXPECT_THROW(call(), std::invalid_argument);
  // An empty trace shows every check ran before OpenProgressWindow.
  EXPECT_TRUE(host.Trace().empty());
}

TEST(WindowObserver, ABadBracketShowsItsMessageAndAsksToEnd) {
  HeadlessSearchHost host;
  {
    // The window and observer live in this scope so their destruction writes "close" before the
    // trace is compared.
    const auto window = host.OpenProgressWindow(ProgressKind::Q);
    WindowObserver observer(host, *window);
    observer.Log("m = 1");
    observer.Checkpoint();
    observer.BadBracket();
  }
  EXPECT_EQ(host.Trace(), (std::vector<std::string>{"open Q", "log m = 1",
                                                    "message 上限と下限の組み合わせが不適切です。",
                                                    "terminate", "close"}));
  // Only Checkpoint processes events here, hence exactly one call.
  EXPECT_EQ(host.ProcessEventsCalls(), 1);
  EXPECT_TRUE(host.TerminateRequested());
}

}  // namespace
}  // namespace regwfq::analysis
