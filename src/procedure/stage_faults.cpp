#include "procedure/stage_faults.h"

#include <string>

#include "distributions/float_faults.h"

namespace regwfq::analysis {

void ClearStageFaults() noexcept { distributions::ClearFloatFaults(); }

void CheckStageFaults(std::string_view what) {
  try {
    distributions::CheckFloatFaults();
  } catch (const distributions::EMathError& e) {
    throw distributions::EMathError(std::string(e.what()) + " (" + std::string(what) + ")");
  }
}

}  // namespace regwfq::analysis
