/*
 * Writes the report's data section: the heading, one line per condition in column order and the N
 * line, then later the MSWG line. Both functions write through run.Report, so it must be set.
 */
#include "procedure/data_section.h"

#include "procedure/report_lines.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

void WriteDataLines(CalcRun& run) {
  ReportWriter& out = *run.Report;
  out.WriteLine("データ ＝");
  out.WriteLine("");
  // Labels and Means are 1-based with index 0 unused, so the loop runs from 1 to A.
  for (std::int32_t i = 1; i <= run.A; ++i) {
    const auto at = static_cast<std::size_t>(i);
    out.WriteLine(ConditionLine(i, run.Labels[at], run.Means[at].Mean));
  }
  out.WriteLine("");
  out.WriteLine("N = " + formats::IntegerToText(run.N));
}

void WriteMswgLines(CalcRun& run) {
  run.Report->WriteLine("");
  run.Report->WriteLine("MSWG = " + formats::RealToText(run.MSWG, 5));
}

}  // namespace regwfq::analysis
