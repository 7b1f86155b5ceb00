// The studentized range integrals as plainly written, for the tests to compare the library's
// fast integrals against: each integrand evaluated pair by pair through IntegrateGL2D, one
// integral at a time, on CumNormal, NormalDensity and GuardedPower.
#pragma once

#include "distributions/useek_qs.h"
#include "formats/extended.h"

namespace regwfq::distributions::reference {

// With z = LogRatio(t), s = LogRatio(u), w = z − √2·x·s and B = Φ(z) − Φ(w), the integrand of
// the distribution function r·φ(z)·B^(r−1)·2/(1 − t²) ...
Extended TukeyIntegrandT(const TukeyState& st, Extended x, Extended t, Extended u);
// ... and that of its derivative in x, √2·r·(r − 1)·φ(z)·φ(w)·s·B^(r−2)·2/(1 − t²).
Extended DTukeyIntegrandT(const TukeyState& st, Extended x, Extended t, Extended u);

using TukeyIntegrandFn = Extended (*)(const TukeyState& st, Extended x, Extended t, Extended u);

// The integral of f at x, weighted by SDensityT, over t in [−1, 1] and the library's pieces of
// [0, 1] in u (TukeyOuterEnds), each piece by IntegrateGL2D as CumTukeyEN's arguments ask.
// steps, if given, counts the steps of the rule.
Extended PlainTukeyIntegral(const TukeyState& st, Extended x, TukeyIntegrandFn f,
                            long* steps = nullptr);

}  // namespace regwfq::distributions::reference
