/*
 * Runs the F and q critical value searches with a visible progress window. Each search checks its
 * arguments, then opens its window, captions it and paints it and its owner. It then runs with a
 * WindowObserver that sends log lines to that window, and checkpoints and bracket complaints to
 * the host. The alpha overloads only turn the fraction into a SignificanceLevel and forward.
 */
#include "procedure/search_windows.h"

#include <memory>

#include "distributions/critical_values.h"

namespace regwfq::analysis {

void WindowObserver::Log(const std::string& line) { window_.Log(line); }

void WindowObserver::Checkpoint() { owner_.ProcessEvents(); }

void WindowObserver::BadBracket() {
  owner_.ShowMessage("上限と下限の組み合わせが不適切です。");
  // The message is modal and returns once dismissed, so termination is requested only after the
  // user has seen it.
  owner_.RequestTerminate();
}

namespace {

std::unique_ptr<ProgressWindow> OpenSearchWindow(SearchHost& owner, ProgressKind kind,
                                                 const std::string& caption) {
  std::unique_ptr<ProgressWindow> window = owner.OpenProgressWindow(kind);
  window->SetCaption(caption);
  window->Repaint();
  owner.RepaintOwner();
  return window;
}

}  // namespace

Extended SeekFInWindow(std::int32_t df1, std::int32_t df2, SearchHost& owner,
                       distributions::SignificanceLevel level) {
  // Checked before any window opens, so a refused argument throws without creating or painting
  // one.
  distributions::CheckSeekFArguments(df1, df2, level.alpha);
  const std::unique_ptr<ProgressWindow> window =
      OpenSearchWindow(owner, ProgressKind::F, "Calculation of F");
  // Declared after the window, so it is destroyed first and never outlives the window it refers
  // to.
  WindowObserver observer(owner, *window);
  return distributions::SeekF(df1, df2, level, &observer);
}

Extended SeekQInWindow(std::int32_t r, std::int32_t nu, const std::string& caption,
                       distributions::SignificanceLevel level, SearchHost& owner) {
  distributions::CheckSeekQArguments(r, nu, level.alpha);
  const std::unique_ptr<ProgressWindow> window = OpenSearchWindow(owner, ProgressKind::Q, caption);
  WindowObserver observer(owner, *window);
  return distributions::SeekQ(r, nu, level, &observer);
}

Extended SeekFInWindow(std::int32_t df1, std::int32_t df2, SearchHost& owner, Extended alpha) {
  return SeekFInWindow(df1, df2, owner, distributions::SignificanceLevel::Of(alpha));
}

Extended SeekQInWindow(std::int32_t r, std::int32_t nu, const std::string& caption, Extended alpha,
                       SearchHost& owner) {
  return SeekQInWindow(r, nu, caption, distributions::SignificanceLevel::Of(alpha), owner);
}

}  // namespace regwfq::analysis
