#pragma once

#include <string>

#include "procedure/results.h"

namespace regwfq::analysis {

// The whole result as UTF-8 JSON text (layout in the README). Reals are JSON numbers with the
// digits of a double. `letters` is keyed by label; a label that several conditions share is
// keyed "label#k" for each of them, k being the condition number, so no condition is lost.
std::string ResultsToJson(const AnalysisResults& results);

}  // namespace regwfq::analysis
