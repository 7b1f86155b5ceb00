/*
 * Appends a prefixed number to a running search's log, formatting it through formats::RealToText.
 */
#include "distributions/progress_log.h"

#include "formats/number_text.h"

namespace regwfq::distributions {

void ProgressLog(SearchObserver* observer, const char* prefix, Extended value) {
  // With a null observer the value is never formatted, so calls outside a search cost only this
  // test.
  if (observer != nullptr) observer->Log(prefix + formats::RealToText(value, 15));
}

}  // namespace regwfq::distributions
