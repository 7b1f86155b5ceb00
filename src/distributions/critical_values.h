#pragma once

#include <cstdint>

#include "distributions/search_observer.h"
#include "formats/extended.h"

namespace regwfq::distributions {

// The smallest alpha the searches accept. Down to it the critical values hold some 1e-12 of
// their relative digits (measured against closed forms and mpmath), and every search ends in
// seconds; below it they throw std::invalid_argument naming this limit.
inline constexpr Extended kMinAlpha = 1e-20L;

// Throw std::invalid_argument naming the argument outside df1, df2 >= 1 and
// kMinAlpha <= alpha < 1 (SeekF), or 2 <= r <= 10000, nu >= 1 and the same alpha (SeekQ). A
// caller that shows a search's progress checks first, so that a refused search opens nothing.
void CheckSeekFArguments(std::int32_t df1, std::int32_t df2, Extended alpha);
void CheckSeekQArguments(std::int32_t r, std::int32_t nu, Extended alpha);

// The most means SeekQ takes (the largest r), so that callers can refuse more in their own
// terms before any search starts.
std::int32_t MaxSeekQMeans();

// Upper alpha point of F(df1, df2), after CheckSeekFArguments. The search's log goes to the
// observer, starting with "Calculation Started"; a null observer drops it.
Extended SeekF(std::int32_t df1, std::int32_t df2, Extended alpha,
               SearchObserver* observer = nullptr);

// Upper alpha point of the studentized range of r means with nu degrees of freedom, after
// CheckSeekQArguments; the log and the quadrature's checkpoints go to the observer. The search
// starts from start, a guess at the value such as the critical values of neighbouring numbers
// of means give, or from the fixed q = 3·√2 where start is not a positive finite number.
Extended SeekQ(std::int32_t r, std::int32_t nu, Extended alpha, SearchObserver* observer = nullptr,
               Extended start = 0);

}  // namespace regwfq::distributions
