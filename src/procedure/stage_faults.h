#pragma once

#include "formats/user_message.h"

namespace regwfq::analysis {

// Floating-point faults of the stages' own arithmetic are watched through the same sticky
// flags as the searches: clear before the computation, check after its results are stored.
void ClearStageFaults() noexcept;

// Throws distributions::EMathError naming the fault and `what` was being computed.
void CheckStageFaults(const formats::UserMessage& what);

}  // namespace regwfq::analysis
