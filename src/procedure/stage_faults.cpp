/*
 * Wraps the shared floating-point fault flags so that a stage fault names what the stage was
 * computing.
 */
#include "procedure/stage_faults.h"

#include <string>

#include "distributions/float_faults.h"

namespace regwfq::analysis {

void ClearStageFaults() noexcept { distributions::ClearFloatFaults(); }

void CheckStageFaults(const formats::UserMessage& what) {
  try {
    distributions::CheckFloatFaults();
  } catch (const distributions::EMathError& e) {
    // The wrapped error keeps the EMathError type, so handlers of the search faults also catch
    // stage faults, now with both messages.
    throw formats::WithMessage<distributions::EMathError>(
        formats::UserMessage(formats::MessageId::StageFault, {formats::ErrorMessage(e), what}));
  }
}

}  // namespace regwfq::analysis
