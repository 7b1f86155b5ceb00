#pragma once

#include <cstdint>
#include <vector>

#include "distributions/range_distribution.h"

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

  // The tails at w, out[k] for sizes[k].
  void At(double w, std::vector<double>& out) const;

  const std::vector<std::int32_t>& sizes() const { return sizes_; }

 private:
  struct Panel {
    std::size_t first = 0;
    double a = 0, b = 0;
    double logLowerA = 0, logLowerB = 0;
  };
  bool Negligible(const Panel& panel, double w, const std::vector<double>& logFloor) const;
  void AddUpper(std::size_t i, double w, std::vector<double>& out) const;
  void AddLower(std::size_t i, double w, std::vector<double>& out) const;

  std::vector<std::int32_t> sizes_;
  RangeTail tail_;
  std::vector<Panel> panels_;
  std::vector<double> z_, weight_, density_, lower_, upper_;
};

}  // namespace regwfq::distributions
