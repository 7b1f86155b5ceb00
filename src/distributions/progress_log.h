#pragma once

#include <string>

#include "distributions/search_observer.h"
#include "numeric/extended.h"

namespace regwfq::distributions {

// Appends one line to the running search's log; a null observer (an evaluation made outside a
// search, as in a benchmark) drops it.
inline void ProgressLog(SearchObserver* observer, const std::string& text) {
  if (observer != nullptr) observer->Log(text);
}

// prefix followed by value in the general format with 15 significant digits.
void ProgressLog(SearchObserver* observer, const char* prefix, Extended value);

}  // namespace regwfq::distributions
