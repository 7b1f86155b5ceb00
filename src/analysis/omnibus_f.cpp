/*
 * Runs the omnibus F test of a run. It looks up the critical F for A - 1 and Nu degrees of freedom
 * through the supplied services, then computes the statistic from the condition means. Both values
 * go to the run's report, and the return value tells the caller whether the REGW FQ procedure
 * follows.
 */
#include "analysis/omnibus_f.h"

#include "analysis/report_lines.h"
#include "analysis/stage_faults.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

using formats::IntegerToText;
using formats::RealToText;

// Means are indexed from 1. The between-groups sum of squares, Σ N·mean² minus (Σ N·mean)² /
// (A·N), is divided by A - 1 and by MSWG.
Extended OmnibusFStatistic(const CalcRun& run) {
  const auto n = static_cast<Extended>(run.N);
  Extended s1 = 0.0L;
  Extended s2 = 0.0L;
  for (std::int32_t i = 1; i <= run.A; ++i) {
    const Extended mean = run.Means[static_cast<std::size_t>(i)].Mean;
    s1 = (n * mean) + s1;
    s2 = ((mean * mean) * n) + s2;
  }
  // The total count in 64 bits: A * N can pass 32 bits when (N - 1) * A does not.
  const auto total = static_cast<Extended>(static_cast<std::int64_t>(run.A) * run.N);
  const Extended between = s2 - s1 * s1 / total;
  return between / (static_cast<Extended>(run.A - 1) * run.MSWG);
}

bool OmnibusFTest(CalcRun& run, const CriticalValueServices& services,
                  distributions::SearchHost& owner) {
  run.FCrit = services.SeekF(run.A - 1, run.Nu, owner, run.Alpha);

  // The fault check brackets only the statistic, so the search above lies outside it.
  ClearStageFaults();
  run.FStat = OmnibusFStatistic(run);
  CheckStageFaults("F test statistic");

  ReportWriter& out = *run.Report;
  out.WriteLine("");
  out.WriteLine("Alpha = " + RealToText(run.Alpha * 100, 2) + "%");
  out.WriteLine("a     = " + IntegerToText(run.A));
  out.WriteLine("nu    = " + IntegerToText(run.Nu));
  out.WriteLine("F     = " + RealToText(run.FCrit, 4) + "    df1 = " + IntegerToText(run.A - 1) +
                "   df2 = " + IntegerToText(run.Nu));
  out.WriteLine("");
  out.WriteLine("F test statistic = " + RealToText(run.FStat, 5));
  out.WriteLine("");

  // A statistic equal to the critical value counts as significant.
  if (run.FStat >= run.FCrit) {
    out.WriteLine("The Omnibus F test is Significant.");
    out.WriteLine("");
    out.WriteLine("The REGW FQ procedure started.");
    return true;
  }
  out.WriteLine("The Omnibus F test is Not Significant");
  return false;
}

}  // namespace regwfq::analysis
