#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "distributions/range_distribution.h"
#include "numeric/extended.h"

namespace regwfq::distributions {

// Landmarks of the range's distribution that set the integrals' panels: its median, and the
// stretch where its lower tail R runs from e^-50 to 0.99, across which 1 − R = exp(−x), x
// falling like e^(−w/β), turns from 0 to 1.
struct RangeLandmarks {
  double median = 0;
  double turnFrom = 0, turnTo = 0;  // turnFrom < turnTo, or both 0 for r = 2
};
RangeLandmarks LandmarksOf(std::int32_t r);
// The same from the range's median and its upper 1 % point, where those are known.
RangeLandmarks LandmarksFrom(std::int32_t r, double median, double upperOnePercent);

// What sets the panels in w of one tail's integral over [qLow, qHigh] (below).
struct IntegralPlan {
  std::int32_t r = 2;
  Extended planNu = 1;  // PanelDegrees(ν)
  RangeTail tail = RangeTail::kUpper;
  Extended scale = 1, qLow = 1, qHigh = 1;
  RangeLandmarks marks;
};
// The stretch of w the integral covers, and where (below it for the upper tail, above for the
// lower) the range's tail G is 1 to working precision.
struct IntegralCover {
  Extended wLow = 0, wHigh = 0, gOne = 0;
};
IntegralCover CoverOf(const IntegralPlan& plan);
// How wide a panel may be at w.
Extended PanelWidthOf(const IntegralPlan& plan, Extended w);
// The same for the range's tail alone, without the density of s (plan.planNu, q unused).
Extended TailPanelWidthOf(const IntegralPlan& plan, Extended w);

// One tail of the studentized range, P(Q > q) or P(Q <= q), for every q in [qLow, qHigh]:
//   ∫ f_ν(w/q)/q · G(w) dw,  G = T or R of the range,
// on fixed Gauss–Legendre panels in w that cover, for each such q, all of the integrand but a
// part below e^-50 of `scale` (the size the results are expected to have). G is evaluated
// once, at the panels' nodes; each q is then a sum (in Extended) over them.
class StudentizedIntegral {
 public:
  StudentizedIntegral(std::int32_t r, std::int32_t nu, RangeTail tail, Extended scale,
                      Extended qLow, Extended qHigh, const RangeLandmarks& landmarks,
                      const std::function<void()>& checkpoint = {});

  // The tail at q, and in logSlope (if given) its derivative d ln tail / d ln q.
  Extended At(Extended q, Extended* logSlope = nullptr) const;

  Extended qLow() const { return qLow_; }
  Extended qHigh() const { return qHigh_; }
  std::size_t nodeCount() const { return w_.size(); }

 private:
  void Fill(const std::vector<Extended>& x, RangeTail tail, double from, double to,
            bool complement, std::vector<double>& g, const std::function<void()>& checkpoint) const;
  void Evaluate(std::vector<Extended> x, const std::vector<Extended>& weight, Extended gOne,
                const std::function<void()>& checkpoint);

  std::int32_t r_;
  Extended nu_;
  Extended planNu_;  // PanelDegrees(ν): what the panels are sized for
  RangeTail tail_;
  Extended scale_, qLow_, qHigh_;
  RangeLandmarks landmarks_;
  Extended logDensityConst_;  // ln C_ν − ν/2 of the density of s
  std::vector<Extended> w_, weight_, g_;
};

// ln of the density of s = √(χ²_ν/ν) at s = 1 + d: ln C_ν − ν/2 + ν·(ln s − (s² − 1)/2) − ln s,
// the bracket formed without the cancellation of ν·ln s against ν·s²/2 (ν up to 2^31).
Extended LogSDensityConst(Extended nu);
Extended LogSDensity(Extended nu, Extended logConst, Extended s, Extended d);

// The degrees of freedom that panels are sized for: ν itself up to 64, above rounded up to one
// part in 64. Neighbouring ν then share their nodes and the range's values there, and differ
// only in the density of s, which is smooth in ν: a critical value keeps the sign of its tiny
// true change from ν to ν + 1 (about 1e-18 near 2^31) instead of the rounding of new nodes.
// Panels sized for a ν up to 1/64 larger are a little narrower than needed, never wider.
Extended PanelDegrees(std::int32_t nu);

// The s beyond which Chernoff's bound of the tail of s (lower or upper) is exp(logProb),
// logProb < 0: the tail there is smaller still.
Extended STailBoundPoint(Extended nu, Extended logProb, bool upper);

// Quantiles of s: P(s < x) = prob (lower) or P(s > x) = prob, to about 1e-15 (for guesses).
Extended SQuantile(Extended nu, Extended prob, bool upper);

}  // namespace regwfq::distributions
