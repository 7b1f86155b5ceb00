#pragma once

#include <stdexcept>

#include "formats/user_message.h"

namespace regwfq::distributions {

// A floating-point fault (overflow, invalid operation, division by zero) or a numerical search
// that cannot end. It ends the critical value search that raised it; its message is for the user.
class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws EMathError carrying the message `id` of formats' table: English in what(), for
// regwfq-cli, and Japanese for the window.
[[noreturn]] void ThrowMathError(formats::MessageId id);

// The searches watch the <cfenv> sticky flags instead of trapping: no signal handler, the same
// behaviour headless and in the window app, and the fault surfaces at a known point as an
// ordinary exception. Underflow and inexact results are never reported.
void ClearFloatFaults() noexcept;

// Throws EMathError naming the fault if overflow, invalid operation or division by zero has
// been raised since the last clear (the flags are cleared first); otherwise does nothing.
void CheckFloatFaults();

}  // namespace regwfq::distributions
