#pragma once

#include <string>

namespace regwfq::distributions {

// What a running search tells its caller, and where it lets the caller in. The searches know
// nothing of windows: whoever shows the progress implements this.
class SearchObserver {
 public:
  virtual ~SearchObserver() = default;
  // One line of the search's log ("x = …", "CumTukeyEN = …").
  virtual void Log(const std::string& line) = 0;
  // Called on the searching thread at the head of every 2-D quadrature step: pending events
  // may run here, and a caller that wants the search stopped throws.
  virtual void Checkpoint() {}
  // A bisection was given ends whose values do not enclose the target; the search goes on
  // with them.
  virtual void BadBracket() {}
};

}  // namespace regwfq::distributions
