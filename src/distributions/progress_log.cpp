#include "distributions/progress_log.h"

#include "distributions/float_faults.h"
#include "formats/number_text.h"

namespace regwfq::distributions {

void ProgressLog(SearchObserver* observer, const char* prefix, Extended value) {
  if (observer != nullptr) observer->Log(prefix + formats::RealToText(value, 15));
}

void ThrowSearchDiverged() { throw EMathError("臨界値の探索が収束しませんでした"); }

}  // namespace regwfq::distributions
