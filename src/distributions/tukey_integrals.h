#pragma once

#include <memory>

#include "distributions/useek_qs.h"
#include "formats/extended.h"

namespace regwfq::distributions {

// Values at the nodes of the integrands that do not depend on x, kept from one evaluation to
// the next of a search, whose cells largely coincide. Set TukeyState::Nodes to use one; it
// starts afresh by itself when r or the density of s change.
class TukeyNodeCache {
 public:
  TukeyNodeCache();
  ~TukeyNodeCache();
  TukeyNodeCache(const TukeyNodeCache&) = delete;
  TukeyNodeCache& operator=(const TukeyNodeCache&) = delete;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The adaptive product rule's cell width for these integrals (the tolerance is st.Tol).
inline constexpr Extended kTukeyWidthMax = 1;

struct TukeyIntegralValues {
  Extended P = 0;  // the distribution function
  Extended D = 0;  // its derivative in x
};

// With r = st.TukeyR, z = LogRatio(t), s = LogRatio(u), w = z − √2·x·s and B = Φ(z) − Φ(w),
// the integrals of
//   P: r·φ(z)·B^(r−1)·2/(1 − t²)
//   D: √2·r·(r − 1)·φ(z)·φ(w)·s·B^(r−2)·2/(1 − t²)
// (B^n 0 for B <= 0 except B^0 = 1) weighted by SDensityT(u), over t in [−1, 1] and u in
// the pieces [ends[k], ends[k + 1]], k = 0 … pieces − 1: each piece by the adaptive product rule
// of IntegrateGL2D (wmax kTukeyWidthMax, tol st.Tol), the pieces summed in order. The
// cells, the rule sums and their order are IntegrateGL2D's; only the work is less, and the
// values differ from the plain integrals in the last bits (some 1e-19 relative, up to some r
// units in the last place for many means):
// - z, Φ(z), φ(z) and the Jacobian depend on the inner node alone, s and the density on the
//   outer node alone: each is computed once per node (and kept across the evaluations of a
//   search in st.Nodes), not once per pair;
// - asked for both, the two integrals share Φ(z − √2·x·s) wherever their cells coincide;
// - the bracket's whole powers come from repeated squaring, 0 at once below the subnormals, and
//   the normal density is 0 without exp where exp would underflow to 0;
// - the normal area's series multiplies by tabulated
//   reciprocals, and its exponential comes from a table and a short polynomial;
// - the cells of one refinement level are independent and are shared out between two threads.
// The checkpoint of st.Observer runs on the calling thread once per step of each cell, as at the
// head of every step of AdaptGL2D. Floating-point faults end the integration with EMathError.
TukeyIntegralValues IntegrateTukeyIntegrands(const TukeyState& st, Extended x, const Extended* ends,
                                             int pieces, bool wantP, bool wantD);

}  // namespace regwfq::distributions
