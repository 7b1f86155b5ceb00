/*
 * Turns the sticky floating-point flags for overflow, invalid operation and division by zero into
 * EMathError exceptions carrying a user message, clearing those flags as it does.
 */
#include "distributions/float_faults.h"

#include <cfenv>

namespace regwfq::distributions {

namespace {

constexpr int kFaults = FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO;

}  // namespace

void ThrowMathError(formats::MessageId id) {
  throw formats::WithMessage<EMathError>(formats::UserMessage(id));
}

void ClearFloatFaults() noexcept { std::feclearexcept(kFaults); }

void CheckFloatFaults() {
  const int raised = std::fetestexcept(kFaults);
  if (raised == 0) return;
  std::feclearexcept(kFaults);
  // When several flags are up, invalid operation is reported first, then division by zero;
  // overflow is named only when neither of those was raised.
  if (raised & FE_INVALID) ThrowMathError(formats::MessageId::InvalidOperation);
  if (raised & FE_DIVBYZERO) ThrowMathError(formats::MessageId::DivisionByZero);
  ThrowMathError(formats::MessageId::Overflow);
}

}  // namespace regwfq::distributions
