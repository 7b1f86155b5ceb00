#pragma once

#include <string>

#include "procedure/critical_value_services.h"
#include "session/platform.h"
#include "procedure/results.h"

namespace regwfq::analysis {

enum class CalcOutcome {
  BadInput,   // a message was shown (a bad input, or a report over a file kept); nothing written
  Cancelled,  // the report dialog was cancelled; nothing was written
  Completed,  // report written, final message shown, main window closed
};

// The Calc command from start to finish. Conversion, file and floating-point errors, and the
// platform's cancel, propagate as exceptions once the unfinished report has been removed (a
// file of the chosen name is left as it was); the caller shows errors with
// formats::ErrorDisplayText. A completed run's final message offers the summary of its results
// (FormatSummary) as its details; when `results` is given it receives them.
CalcOutcome RunCalcCommand(InputSource& input, Platform& platform,
                           AnalysisResults* results = nullptr);

// The same run with the critical value services given, so the run can be exercised with known
// critical values instead of the searches.
CalcOutcome RunCalcCommand(InputSource& input, Platform& platform,
                           const CriticalValueServices& services,
                           AnalysisResults* results = nullptr);

}  // namespace regwfq::analysis
