#pragma once

#include <cstdint>

#include "distributions/search_observer.h"
#include "numeric/extended.h"

namespace regwfq::distributions {

// The levels the searches accept, 1E-18 % to 99.9999 %: over all of it the critical values
// hold 1e-13 of their relative digits (docs/numerics.md). Outside they throw
// std::invalid_argument naming the limit.
inline constexpr Extended kMinAlpha = 1e-20L;
inline constexpr Extended kMaxAlpha = 0.999999L;

// A significance level with its complement 1 − alpha, each to its own relative precision: an
// alpha typed as 99.9999 % has fewer digits of 1 − alpha than the text had, and the searches
// solve in whichever tail is the smaller.
struct SignificanceLevel {
  Extended alpha = 0.05L;
  Extended complement = 0.95L;
  static SignificanceLevel Of(Extended alpha) { return {alpha, 1 - alpha}; }
};

// Throw std::invalid_argument (carrying a formats::UserMessage, which the window shows in
// Japanese) naming the argument outside df1, df2 >= 1 and
// kMinAlpha <= alpha <= kMaxAlpha (SeekF), or 2 <= r <= 10000, nu >= 1 and the same alpha
// (SeekQ). A caller that shows a search's progress checks first, so that a refused search
// opens nothing.
void CheckSeekFArguments(std::int32_t df1, std::int32_t df2, Extended alpha);
void CheckSeekQArguments(std::int32_t r, std::int32_t nu, Extended alpha);

// The most means SeekQ takes (the largest r), so that callers can refuse more in their own
// terms before any search starts.
std::int32_t MaxSeekQMeans();

// Upper alpha point of F(df1, df2), after CheckSeekFArguments. The log goes to the observer:
// "Calculation Started", then each Newton step's point ("x = "), the last the value returned.
Extended SeekF(std::int32_t df1, std::int32_t df2, SignificanceLevel level,
               SearchObserver* observer = nullptr);
Extended SeekF(std::int32_t df1, std::int32_t df2, Extended alpha,
               SearchObserver* observer = nullptr);

// Upper alpha point of the studentized range of r means with nu degrees of freedom, after
// CheckSeekQArguments. The log: "Calculation Started", then for each Newton step the
// derivative of P(Q <= √2·x) in x ("DCumTukeyEN = "), that probability ("CumTukeyEN = ") and
// the next x = q/√2 ("x = "); the observer's checkpoints come every few hundred microseconds.
Extended SeekQ(std::int32_t r, std::int32_t nu, SignificanceLevel level,
               SearchObserver* observer = nullptr);
Extended SeekQ(std::int32_t r, std::int32_t nu, Extended alpha,
               SearchObserver* observer = nullptr);

}  // namespace regwfq::distributions
