#include "procedure/step_down.h"

#include <cmath>

#include "procedure/report_lines.h"
#include "procedure/stage_faults.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

namespace {

RangeNode* FindNode(RangeList& list, std::int32_t L, std::int32_t R) {
  for (RangeNode& node : list) {
    if (node.L == L && node.R == R) return &node;
  }
  return nullptr;
}

formats::UserMessage RangeName(std::int32_t L, std::int32_t R) {
  return {formats::MessageId::RangeStatistic, {formats::Number(L), formats::Number(R)}};
}

}  // namespace

RangeTest TestRange(const CalcRun& run, std::int32_t L, std::int32_t R) {
  ClearStageFaults();
  const Extended se = std::sqrt(run.MSWG / static_cast<Extended>(run.N));
  // Stored through a volatile so the division cannot be moved past the check of the flags.
  volatile Extended q = std::fabs(
      (run.Means[static_cast<std::size_t>(L)].Mean - run.Means[static_cast<std::size_t>(R)].Mean) /
      se);
  CheckStageFaults(RangeName(L, R));
  RangeTest test;
  test.Q = q;
  const Extended crit = run.QCrit[static_cast<std::size_t>(R - L + 1)];
  test.Verdict = test.Q >= crit ? RangeResult::Significant : RangeResult::NotSignificant;
  return test;
}

void StepDown(CalcRun& run, std::int32_t L, std::int32_t R, RangeResult parent_rslt,
              SearchHost& owner) {
  RangeList& list = run.RangeLists[static_cast<std::size_t>(R - L + 1)];
  if (RangeNode* seen = FindNode(list, L, R)) {
    if (parent_rslt == RangeResult::Significant) return;
    // A range already NSIGI has had every range inside it made NSIGI when it became so, and
    // results only ever change to NSIGI: walking its inner part again changes nothing. This
    // keeps the traversal polynomial where re-walking would make it exponential.
    if (seen->Rslt == RangeResult::NotSignificantInherited) return;
    seen->Rslt = RangeResult::NotSignificantInherited;
    if (R - L >= 2) {
      StepDown(run, L, R - 1, RangeResult::NotSignificantInherited, owner);
      StepDown(run, L + 1, R, RangeResult::NotSignificantInherited, owner);
    }
    return;
  }

  const RangeTest test = TestRange(run, L, R);
  RangeResult rslt;
  switch (parent_rslt) {
    case RangeResult::Significant:
      rslt = test.Verdict;
      break;
    case RangeResult::NotSignificant:
    case RangeResult::NotSignificantInherited:
      rslt = RangeResult::NotSignificantInherited;
      break;
    default:
      owner.ShowMessage("InValid Value for Rslt");
      owner.RequestTerminate();
      rslt = RangeResult::NotSignificantInherited;
      break;
  }
  list.push_back(RangeNode{L, R, test.Q, rslt});

  if (R - L >= 2) {
    StepDown(run, L, R - 1, rslt, owner);
    StepDown(run, L + 1, R, rslt, owner);
  }
}

void StepDownTests(CalcRun& run, SearchHost& owner) {
  StepDown(run, 1, run.A, RangeResult::Significant, owner);

  ReportWriter& out = *run.Report;
  out.WriteLine("");
  out.WriteLine("q statistics");
  out.WriteLine("");
  for (std::int32_t r = run.A; r >= 2; --r) {
    for (const RangeNode& node : run.RangeLists[static_cast<std::size_t>(r)]) {
      out.WriteLine(QStatisticLine(run, node));
    }
  }
}

}  // namespace regwfq::analysis
