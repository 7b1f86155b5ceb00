/*
 * Evaluates the studentized range integrands directly from CumNormal, NormalDensity and
 * GuardedPower, with z and s taken from t and u through LogRatio. PlainTukeyIntegral sums
 * IntegrateGL2D over the u pieces that TukeyOuterEnds gives, weighting each point by SDensityT on
 * the same state.
 */
#include "distributions/reference_tukey.h"

#include <cmath>

#include "distributions/numerics.h"
#include "distributions/quadrature.h"
#include "distributions/tukey_integrals.h"

namespace regwfq::distributions::reference {

namespace {

// The integrands in z and s, before the mapping onto t and u.
Extended TukeyIntegrand(const TukeyState& st, Extended x, Extended z, Extended s) {
  const Extended w = z - std::sqrt(Extended{2}) * x * s;
  const Extended pz = CumNormal(z);
  const Extended pw = CumNormal(w);
  // The difference Φ(z) − Φ(w) is raised to r − 1.
  const Extended p = GuardedPower(pz - pw, st.TukeyR - 1);
  return p * st.TukeyR * NormalDensity(z);
}

Extended DTukeyIntegrand(const TukeyState& st, Extended x, Extended z, Extended s) {
  const Extended w = z - std::sqrt(Extended{2}) * x * s;
  const Extended pz = CumNormal(z);
  const Extended pw = CumNormal(w);
  // For r = 2 this exponent is 0.
  const Extended p = GuardedPower(pz - pw, st.TukeyR - 2);
  return std::sqrt(Extended{2}) * st.TukeyR * (st.TukeyR - 1) * p * NormalDensity(w) *
         NormalDensity(z) * s;
}

}  // namespace

Extended TukeyIntegrandT(const TukeyState& st, Extended x, Extended t, Extended u) {
  const Extended z = LogRatio(t);
  const Extended s = LogRatio(u);
  // 2/(1 − t²) is the factor of the change from z to t.
  return TukeyIntegrand(st, x, z, s) * 2 / (1 - t * t);
}

Extended DTukeyIntegrandT(const TukeyState& st, Extended x, Extended t, Extended u) {
  const Extended z = LogRatio(t);
  const Extended s = LogRatio(u);
  return DTukeyIntegrand(st, x, z, s) * 2 / (1 - t * t);
}

Extended PlainTukeyIntegral(const TukeyState& st, Extended x, TukeyIntegrandFn f, long* steps) {
  Extended ends[6];
  // n ends bound n − 1 pieces, and the array holds at most six ends.
  const int n = TukeyOuterEnds(st, x, ends);
  const auto g = [&st](Extended u) { return SDensityT(st, u); };
  const auto integrand = [&](Extended t, Extended u) { return f(st, x, t, u); };
  // steps is captured by value, so a null pointer only skips the counting.
  const auto onStep = [steps] {
    if (steps != nullptr) ++*steps;
  };
  Extended total = 0;
  // With fewer than two ends no piece is summed and the result stays 0.
  for (int k = 0; k + 1 < n; ++k) {
    total = total + IntegrateGL2D(integrand, g, -1, 1, ends[k], ends[k + 1], kTukeyWidthMax,
                                  st.Tol, onStep);
  }
  return total;
}

}  // namespace regwfq::distributions::reference
