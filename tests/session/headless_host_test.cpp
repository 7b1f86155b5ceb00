/*
 * Tests two helpers. MemoLog keeps only the most recent lines it was given. HeadlessSearchHost
 * records each call on itself and on the progress windows it opens as text lines in one trace, and
 * it echoes only what the windows log to the stream it was built with.
 */
#include "session/headless_host.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace regwfq::analysis {
namespace {

TEST(MemoLog, KeepsTheLast21Lines) {
  MemoLog memo;
  for (int i = 1; i <= 20; ++i) memo.Add(std::to_string(i));
  memo.Add("21");  // 20 lines: the 21st comes without losing one
  ASSERT_EQ(memo.Lines().size(), 21u);
  EXPECT_EQ(memo.Lines().front(), "1");
  memo.Add("22");  // now the oldest goes
  ASSERT_EQ(memo.Lines().size(), 21u);
  EXPECT_EQ(memo.Lines().front(), "2");
  // Twenty-eight more lines make fifty in all, and the last 21 of them are 30 through 50.
  for (int i = 23; i <= 50; ++i) memo.Add(std::to_string(i));
  ASSERT_EQ(memo.Lines().size(), 21u);
  EXPECT_EQ(memo.Lines().front(), "30");
  EXPECT_EQ(memo.Lines().back(), "50");
}

TEST(HeadlessSearchHost, RecordsWindowsCallsAndEchoesLogLines) {
  std::ostringstream echo;
  HeadlessSearchHost host(&echo);
  {
    // The window lives only in this block. Leaving the block releases it, and that release is
    // where the trace's last entry "close" and the record's closed flag come from.
    auto window = host.OpenProgressWindow(ProgressKind::Q);
    window->SetCaption("q for 3 means");
    window->Repaint();
    host.RepaintOwner();
    window->Log("Calculation Started");
    host.ProcessEvents();
    host.ShowMessage("msg");
    host.RequestTerminate();
  }
  const std::vector<std::string> expected = {"open Q",
                                             "caption q for 3 means",
                                             "repaint",
                                             "repaint owner",
                                             "log Calculation Started",
                                             "message msg",
                                             "terminate",
                                             "close"};
  EXPECT_EQ(host.Trace(), expected);
  // Only the logged line reaches the echo stream, with a newline added. Captions, messages and the
  // other calls stay out of it.
  EXPECT_EQ(echo.str(), "Calculation Started\n");
  ASSERT_EQ(host.Windows().size(), 1u);
  // The host keeps the window's record after the window itself has been released.
  const auto& w = *host.Windows()[0];
  // The first caption is the one the window got when it was opened for kind Q, before SetCaption
  // replaced it.
  EXPECT_EQ(w.captions, (std::vector<std::string>{"Calc q", "q for 3 means"}));
  EXPECT_TRUE(w.closed);
  EXPECT_EQ(host.ProcessEventsCalls(), 1);
  EXPECT_TRUE(host.TerminateRequested());
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"msg"});
}

}  // namespace
}  // namespace regwfq::analysis
