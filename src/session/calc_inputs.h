#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "procedure/calc_run.h"
#include "session/platform.h"
#include "distributions/critical_values.h"
#include "numeric/extended.h"
#include "formats/user_message.h"

namespace regwfq::analysis {

// Reads MSWG, the number of conditions, N and every label and mean into `run`, in the order
// that decides which failure is reported, and creates the run's arrays. A MSWG text that is
// not a number throws EConvertError; any other bad input returns the message to show, with
// nothing asked for or written yet. Returns nullopt when every input is usable.
std::optional<formats::UserMessage> ReadCalcInputs(InputSource& input, CalcRun& run);

// The level typed as a percentage, as a fraction: alpha is the percentage times 0.01 (what the
// report prints), complement is 1 − alpha formed from the text itself, so that 99.9999 keeps
// the digits of its 0.0001 that 1 − alpha would lose. Throws EConvertError when the text is
// not a number or the percentage is not strictly between 0 and 100.
distributions::SignificanceLevel ParseAlphaPercent(const std::string& text);

// ParseAlphaPercent of AEdit's text.
distributions::SignificanceLevel ReadAlpha(InputSource& input);

// (N - 1) * A, or nullopt when it does not fit a 32-bit signed integer.
std::optional<std::int32_t> DegreesOfFreedom(std::int32_t n, std::int32_t a);

}  // namespace regwfq::analysis
