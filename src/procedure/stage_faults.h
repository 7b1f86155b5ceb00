#pragma once

#include <string_view>

namespace regwfq::analysis {

// Floating-point faults of the stages' own arithmetic are watched through the same sticky
// flags as the searches: clear before the computation, check after its results are stored.
void ClearStageFaults() noexcept;

// Throws distributions::EMathError naming the fault and `what` was being computed.
void CheckStageFaults(std::string_view what);

}  // namespace regwfq::analysis
