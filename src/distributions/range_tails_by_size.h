#pragma once

#include <cstdint>
#include <vector>

#include "distributions/range_distribution.h"
#include "numeric/extended.h"

namespace regwfq::distributions {

// The range's tail T(w) or R(w) (range_distribution.h) for several numbers of means at once, on
// one set of z panels as fine and as wide as each size's own would be. Φ(z − w), the costly
// part, is computed once a node for all of them; the powers (1 − c)^n, Φ(z)^n and
// (Φ(z) − Φ(z − w))^n are built up by multiplication, n = 1, 2, …, each with a relative error
// of about n·1e-16.
class RangeTailsBySize {
 public:
  // sizes ascending, each from 3 to 10000; for w in [wMin, wMax].
  RangeTailsBySize(std::vector<std::int32_t> sizes, RangeTail tail, double wMin, double wMax);

  // The tails at w, out[k] for sizes[k], k in [first, past) (all when past is 0); out[k] for
  // the other k is 0. Sizes left out cost nothing: their panels are not looked at.
  void At(double w, std::vector<double>& out, std::size_t first = 0, std::size_t past = 0) const;

  const std::vector<std::int32_t>& sizes() const { return sizes_; }

 private:
  struct Panel {
    std::size_t first = 0;
    double a = 0, b = 0;
    double logLowerA = 0, logLowerB = 0;
    double logCommon = 0;  // ln(φ at the point nearest 0 × the width)
  };
  struct Span {
    std::size_t first, past;
  };
  bool Negligible(const Panel& panel, double w, const std::vector<double>& logFloor,
                  Span span) const;
  struct PanelTerms;
  void UpperTerms(const Panel& panel, double w, PanelTerms& terms) const;
  void LowerTerms(const Panel& panel, double w, PanelTerms& terms) const;
  void AddPowers(PanelTerms& terms, Span span, std::vector<double>& out) const;
  double BetweenAt(std::size_t i, double w, Extended shifted, double lowerShifted) const;

  std::vector<std::int32_t> sizes_;
  std::vector<double> logSize_, logPower_;  // ln r and ln(r − 1) of each size
  RangeTail tail_;
  std::vector<Panel> panels_;
  std::vector<double> z_, weight_, density_, lower_, upper_;
};

}  // namespace regwfq::distributions
