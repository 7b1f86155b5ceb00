/*
 * Runs the one-way ANOVA omnibus F test for a run. It forms the between-groups sum of squares from
 * the means and divides it by (A − 1)·MSWG to get F, and it gets the critical F from the injected
 * search service. OmnibusFTest stores FCrit, FStat, SSBetween and FSignificant in the run and
 * writes its report lines. Its boolean result decides whether the step-down stage follows.
 */
#include "procedure/omnibus_f.h"

#include "procedure/report_lines.h"
#include "procedure/stage_faults.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

using formats::IntegerToText;
using formats::RealToText;

Extended BetweenSumOfSquares(const CalcRun& run) {
  // Deviations about the computed grand mean, with the correction term sum(d)^2 / A that takes
  // out the centre's own rounding: the plain sums N*m^2 and N*m cancel to noise when the means
  // share many leading digits (1000000000.4 and 1000000000.5 gave F = 0 instead of 10.5).
  const std::size_t a = static_cast<std::size_t>(run.A);
  Extended sum = 0.0L;
  for (std::size_t i = 1; i <= a; ++i) sum += run.Means[i].Mean;
  const Extended centre = sum / static_cast<Extended>(run.A);
  Extended sum_d = 0.0L;
  Extended sum_d2 = 0.0L;
  for (std::size_t i = 1; i <= a; ++i) {
    const Extended d = run.Means[i].Mean - centre;
    sum_d += d;
    sum_d2 += d * d;
  }
  // For means 1, 2 and 6 the centre is 3, so d = −2, −1, 3, sum_d = 0 and squares = 14. sum_d
  // differs from zero only through the rounding of the centre, and subtracting sum_d²/A removes
  // that error.
  const Extended squares = sum_d2 - sum_d * sum_d / static_cast<Extended>(run.A);
  return static_cast<Extended>(run.N) * squares;
}

Extended OmnibusFStatistic(const CalcRun& run) {
  return BetweenSumOfSquares(run) / (static_cast<Extended>(run.A - 1) * run.MSWG);
}

bool OmnibusFTest(CalcRun& run, const CriticalValueServices& services, SearchHost& owner) {
  // The critical value is sought first, with alpha and its typed complement together as the level,
  // before any statistic is formed.
  run.FCrit = services.SeekF(run.A - 1, run.Nu, owner, {run.Alpha, run.AlphaComplement});

  // The fault clear and check bracket only the two computations below, so the check judges these
  // steps alone under the F-statistic message.
  ClearStageFaults();
  run.FStat = OmnibusFStatistic(run);
  run.SSBetween = BetweenSumOfSquares(run);
  CheckStageFaults(formats::UserMessage(formats::MessageId::FTestStatistic));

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

  // Equality counts as significant: an FStat exactly equal to FCrit passes.
  run.FSignificant = run.FStat >= run.FCrit;
  if (run.FSignificant) {
    out.WriteLine("The Omnibus F test is Significant.");
    out.WriteLine("");
    out.WriteLine("The REGW FQ procedure started.");
    return true;
  }
  // There is no "procedure started" line here, and the false return tells the caller to skip the
  // step-down stage.
  out.WriteLine("The Omnibus F test is Not Significant");
  return false;
}

}  // namespace regwfq::analysis
