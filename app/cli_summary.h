// What regwfq-cli adds after a completed analysis: the summary table and the JSON file.
#pragma once

#include <ostream>

#include "analysis/results.h"
#include "cli_options.h"

namespace regwfq::cli {

// Prints the summary to `out` when --summary was given and writes the JSON file when --json
// was. False, after a message on `err`, when the JSON file cannot be written; a file of that
// name is then left as it was.
bool WriteResultOutputs(const Options& options, const analysis::AnalysisResults& results,
                        std::ostream& out, std::ostream& err);

}  // namespace regwfq::cli
