#pragma once

#include <cstdint>
#include <string>

#include "procedure/search_host.h"
#include "distributions/critical_values.h"
#include "distributions/search_observer.h"
#include "numeric/extended.h"

namespace regwfq::analysis {

// Hands a search's log to its window, and its checkpoints and complaints to the host: events
// are processed at each checkpoint, and a bisection with unsound ends shows its message and
// asks the application to end.
class WindowObserver final : public distributions::SearchObserver {
 public:
  WindowObserver(SearchHost& owner, ProgressWindow& window) : owner_(owner), window_(window) {}

  void Log(const std::string& line) override;
  void Checkpoint() override;
  void BadBracket() override;

 private:
  SearchHost& owner_;
  ProgressWindow& window_;
};

// The critical value searches as the user sees them: once the arguments have passed their
// checks, each search opens its progress window with its caption, paints it and the owner,
// and runs with a WindowObserver on it. The window closes when the search returns or throws.
Extended SeekFInWindow(std::int32_t df1, std::int32_t df2, SearchHost& owner,
                       distributions::SignificanceLevel level);
Extended SeekQInWindow(std::int32_t r, std::int32_t nu, const std::string& caption,
                       distributions::SignificanceLevel level, SearchHost& owner);
// The same for an alpha whose complement is 1 − alpha.
Extended SeekFInWindow(std::int32_t df1, std::int32_t df2, SearchHost& owner, Extended alpha);
Extended SeekQInWindow(std::int32_t r, std::int32_t nu, const std::string& caption, Extended alpha,
                       SearchHost& owner);

}  // namespace regwfq::analysis
