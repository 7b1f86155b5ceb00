#pragma once

#include "procedure/calc_run.h"

namespace regwfq::analysis {

// The report's heading, the condition lines and the "N = " line: everything written before
// alpha is read.
void WriteDataLines(CalcRun& run);

// The empty line and the "MSWG = " line that close the data section.
void WriteMswgLines(CalcRun& run);

}  // namespace regwfq::analysis
