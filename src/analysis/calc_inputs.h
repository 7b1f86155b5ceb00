#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/calc_run.h"
#include "analysis/platform.h"
#include "formats/extended.h"

namespace regwfq::analysis {

// Reads MSWG, the number of conditions, N and every label and mean into `run`, in the order
// that decides which failure is reported, and creates the run's arrays. A MSWG text that is
// not a number throws EConvertError; any other bad input returns the message to show, with
// nothing asked for or written yet. Returns nullopt when every input is usable.
std::optional<std::string> ReadCalcInputs(InputSource& input, CalcRun& run);

// Alpha as a fraction: the percentage typed in AEdit times 0.01. Throws EConvertError when
// the text is not a number or the percentage is not strictly between 0 and 100.
Extended ReadAlpha(InputSource& input);

// (N - 1) * A, or nullopt when it does not fit a 32-bit signed integer.
std::optional<std::int32_t> DegreesOfFreedom(std::int32_t n, std::int32_t a);

}  // namespace regwfq::analysis
