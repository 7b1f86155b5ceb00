#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "procedure/report_writer.h"
#include "numeric/extended.h"

namespace regwfq::analysis {

// One condition's mean with its condition number (grid column 1..A); the two always move
// together when the means are reordered.
struct MeanEntry {
  Extended Mean = 0.0L;
  std::int32_t Cond = 0;
};

// The result of one range of ordered means, one byte as the report's table of names expects.
// The report names them SIG, NSIG and NSIGI (not significant because a range holding it is not);
// the enumerators have names of their own, since <signal.h> takes NSIG for the number of signals.
enum class RangeResult : std::uint8_t {
  NotTested = 0,
  Significant = 1,
  NotSignificant = 2,
  NotSignificantInherited = 3
};

inline constexpr std::array<std::string_view, 4> RsltStr = {"NotTested", "SIG", "NSIG", "NSIGI"};

// The record of one range L..R (1-based positions in the ordered means, R > L).
struct RangeNode {
  std::int32_t L = 0;
  std::int32_t R = 0;
  Extended Q = 0.0L;
  RangeResult Rslt = RangeResult::NotTested;
};

// The ranges of one size in the order in which they were first reached; the vector owns its
// nodes, so a run's lists are released with the run on every path.
using RangeList = std::vector<RangeNode>;

// The working data of one Calc command. Index 0 of Labels and Means is unused; QCrit, AlphaR
// and RangeLists are indexed by the range size r.
struct CalcRun {
  Extended MSWG = 0.0L;
  std::int32_t A = 0;
  std::int32_t N = 0;
  std::int32_t Nu = 0;
  Extended Alpha = 0.0L;
  Extended AlphaComplement = 1.0L;  // 1 − Alpha formed from the typed text (ParseAlphaPercent)
  std::vector<std::string> Labels;
  std::vector<MeanEntry> Means;
  std::vector<Extended> QCrit;
  std::vector<Extended> AlphaR;
  std::vector<RangeList> RangeLists;
  // QCrit as the searches gave it, before the replacement rule raised any value.
  std::vector<Extended> QSought;
  Extended FCrit = 0.0L;
  Extended FStat = 0.0L;
  Extended SSBetween = 0.0L;  // the sum of squares FStat is formed of, for the effect sizes
  bool FSignificant = false;  // the omnibus F test's verdict
  std::unique_ptr<ReportWriter> Report;
  std::string ReportName;

  // The five arrays with A + 1 zeroed elements each, every list empty.
  void CreateArrays(std::int32_t a);
};

}  // namespace regwfq::analysis
