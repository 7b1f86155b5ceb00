#include "distributions/tukey_integrals.h"

#include <array>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "distributions/float_faults.h"
#include "distributions/numerics.h"
#include "distributions/parallel_items.h"
#include "distributions/quadrature.h"
#include "distributions/table_exp.h"

namespace regwfq::distributions {

namespace {

constexpr int kP = 0;
constexpr int kD = 1;

// What the integrands need from one inner node t.
struct InnerNode {
  Extended z;   // LogRatio(t)
  Extended pz;  // Φ(z)
  // The factors of the two integrands that depend on t alone, times the node's weight:
  // R·φ(z)·2/(1 − t²)·w and √2·R·(R − 1)·φ(z)·2/(1 − t²)·w.
  Extended kP;
  Extended kD;
};

// What they need from one outer node u, and the part of it that does not depend on x.
struct OuterNode {
  Extended s;      // LogRatio(u)
  Extended g;      // SDensityT(u)
  Extended shift;  // √2·x·s, so that w = z − shift
};
struct OuterBase {
  Extended s;
  Extended g;
};

using InnerNodes9 = std::array<InnerNode, 9>;
using OuterNodes9 = std::array<OuterBase, 9>;

// Values fixed for one evaluation, formed as the integrands form them.
struct Constants {
  Extended sqrt2X;          // √2·x
  Extended r;               // R
  Extended cD;              // √2·R·(R − 1)
  int nD;                   // R − 2, the bracket's exponent in the derivative (R − 1 in P)
  Extended tol;             // relative tolerance of a cell
  Extended powerZeroBelow;  // a bracket below this has its power R − 2 below the subnormals
};

constexpr Extended kPi = std::numbers::pi_v<Extended>;
const Extended kSqrt2Pi = std::sqrt(2 * kPi);

// 1/n for the counter of the normal area's series, which stays below 70 for x up to
// kNormalAreaSeriesMax.
constexpr int kReciprocals = 128;
struct ReciprocalTable {
  Extended v[kReciprocals] = {};
  constexpr ReciprocalTable() {
    for (int n = 1; n < kReciprocals; ++n) v[n] = 1.0L / n;
  }
};
constexpr ReciprocalTable kReciprocal;

// NormalArea(x) for x >= 0, and NormalDensity(x) when phi is given: the same formulas, with
// differences in the last bits only: the series multiplies by tabulated reciprocals of its
// counter where NormalArea divides, its exponential exp(−x²/8) comes from ExpOfSeriesRange, and
// the density takes the exponential already at hand, exp(−x²/2) beyond kNormalAreaSeriesMax and
// the fourth power of exp(−x²/8) below.
inline Extended AreaAndDensity(Extended x, Extended* phi) {
  if (x > kNormalAreaSeriesMax) {
    const Extended a = x * x;
    if (a > -2 * kExpZeroBelow) {  // exp(−a/2) is 0: spare exp its slow path through subnormals
      if (phi != nullptr) *phi = 0;
      return 0.5L;
    }
    const Extended u = a + 3 - 1 / (kMillsA * a + kMillsB);
    const Extended e = ExpOfNegative(-a / 2);
    if (phi != nullptr) *phi = e / kSqrt2Pi;  // 0 long before NormalDensity's cut-off at 11351
    return 0.5L - e * (1 - 1 / u) / (x * kSqrt2Pi);
  }
  if (x == 0) {
    if (phi != nullptr) *phi = NormalDensity(x);
    return 0;
  }
  const Extended a = x * x / 4;
  // The exponential first: it does not depend on the series, and placed before the loop it is
  // worked out alongside it instead of after the loop's unpredictable exit.
  const Extended e = ExpOfSeriesRange(-a / 2);  // exp(−x²/8)
  const Extended xe = x * e;
  if (phi != nullptr) {
    const Extended e2 = e * e;
    *phi = e2 * e2 / kSqrt2Pi;
  }
  int n = 2;
  Extended p = 1;
  Extended q = a;
  Extended s = 1;
  Extended sPrev = 0;
  const Extended* reciprocal = kReciprocal.v;
  for (;;) {
    p = (q - p) * (a * reciprocal[n]);
    ++n;
    s = s + p * reciprocal[n];
    if (std::fabs(s - sPrev) * kSeriesStopReciprocal < s) break;  // kSeriesStop·s > |s − sPrev|
    q = (p - q) * (a * reciprocal[n]);
    ++n;
    sPrev = s;
    if (n >= kReciprocals - 1) break;  // only a NaN gets here
  }
  return xe * s / kSqrt2Pi;
}

// CumNormal(x), and NormalDensity(x) when phi is given.
inline Extended CumAndDensity(Extended x, Extended* phi) {
  if (x > 0) {
    const Extended r = 0.5L + AreaAndDensity(x, phi);
    return r > 1 ? 1 : r;
  }
  if (x == 0) {
    if (phi != nullptr) *phi = NormalDensity(x);
    return 0.5L;
  }
  const Extended r = 0.5L - AreaAndDensity(-x, phi);
  return r < 0 ? 0 : r;
}

// b^n for 0 < b <= 1 and a whole n >= 0 by repeated squaring, in place of exp(n·ln b): some
// 2·log2(n) products cost a fraction of the exponential and the logarithm. Their rounding
// errors grow to some n units in the last place (5e-16 at n = 10^4), far below what the
// quadrature resolves. A power below 2^kSmallestBinaryExponent is 0 at once, as the
// exponential would give it, without products through subnormal numbers, which are slow.
constexpr int kSmallestBinaryExponent = -16446;

// below = 2^(kSmallestBinaryExponent/n), formed once per evaluation: b below it has b^n below
// 2^kSmallestBinaryExponent.
inline Extended WholePower(Extended b, int n, Extended below) {
  if (b < below) return 0;
  Extended result = 1;
  while (n > 0) {
    if (n & 1) result = result * b;
    n >>= 1;
    if (n > 0) b = b * b;
  }
  return result;
}

struct Cell {
  Extended ya, yb, xa, xb;
  Extended est[2];   // the parent's rule value for this cell, per integrand
  Extended q[2][4];  // the rule values of the four quadrants
  Extended value[2];
  bool active[2];  // whether the integrand is refined in this cell
  bool refine[2];
  int piece;
  int depth;
  std::size_t child;  // first of the four children in the next level
  // The nodes of the lower and upper halves in t and of the left and right halves in u.
  const InnerNodes9* inner[2];
  const OuterNodes9* outer[2];
};

void InnerNodes(const Constants& c, Extended a, Extended b, InnerNodes9& out) {
  for (int j = 0; j < 9; ++j) {
    const Extended t = (b - a) * 0.5L * GLNodes[j] + (a + b) * 0.5L;
    InnerNode& n = out[j];
    Extended phiz;
    n.z = LogRatio(t);
    n.pz = CumAndDensity(n.z, &phiz);
    const Extended jacobian = phiz * 2 / (1 - t * t) * GLWeights[j];
    n.kP = c.r * jacobian;
    n.kD = c.cD * jacobian;
  }
}

void OuterNodes(const TukeyState& st, Extended a, Extended b, OuterNodes9& out) {
  for (int i = 0; i < 9; ++i) {
    const Extended u = (b - a) * 0.5L * GLNodes[i] + (a + b) * 0.5L;
    out[i].s = LogRatio(u);
    out[i].g = SDensityT(st, u);
  }
}

// GLRule2D of the wanted integrands on [ya, yb] × [xa, xb], whose nodes are given.
void QuadrantRules(const Constants& c, const InnerNode* in, const OuterNode* out, bool wantP,
                   bool wantD, Extended ya, Extended yb, Extended xa, Extended xb, Extended& qP,
                   Extended& qD) {
  // Φ(w) and φ(w) of the 81 pairs first: a loop of its own keeps the sums below out of the
  // way of the series' working values.
  Extended pw[81];
  Extended phiws[81];
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) {
      const Extended w = in[j].z - out[i].shift;
      pw[9 * i + j] = CumAndDensity(w, wantD ? &phiws[9 * i + j] : nullptr);
    }
  }
  Extended outerP = 0;
  Extended outerD = 0;
  for (int i = 0; i < 9; ++i) {
    const OuterNode& o = out[i];
    Extended innerP = 0;
    Extended innerD = 0;
    for (int j = 0; j < 9; ++j) {
      const InnerNode& n = in[j];
      const Extended b = n.pz - pw[9 * i + j];
      // GuardedPower(b, R − 1) and GuardedPower(b, R − 2), 0 for b <= 0 except b^0 = 1.
      Extended powD = c.nD == 0 ? 1 : 0;
      Extended powP = 0;
      if (b > 0) {
        powD = WholePower(b, c.nD, c.powerZeroBelow);
        powP = powD * b;
      }
      if (wantP) {
        innerP = innerP + powP * n.kP;
      }
      if (wantD) {
        innerD = innerD + powD * phiws[9 * i + j] * o.s * n.kD;
      }
    }
    outerP = outerP + o.g * (innerP * GLWeights[i]);
    outerD = outerD + o.g * (innerD * GLWeights[i]);
  }
  const Extended area = (yb - ya) * 0.5L * 0.5L * (xb - xa);
  qP = area * outerP;
  qD = area * outerD;
}

// One step of AdaptGL2D on the cell for each active integrand: the four quadrant rules, and
// whether the cell is accepted (value set) or refined.
void StepCell(const Constants& c, Cell& cell) {
  const Extended ym = (cell.ya + cell.yb) * 0.5L;
  const Extended xm = (cell.xa + cell.xb) * 0.5L;
  const InnerNode* lower = cell.inner[0]->data();
  const InnerNode* upper = cell.inner[1]->data();
  OuterNode left[9];
  OuterNode right[9];
  for (int i = 0; i < 9; ++i) {
    const OuterBase& l = (*cell.outer[0])[i];
    const OuterBase& r = (*cell.outer[1])[i];
    left[i] = {l.s, l.g, c.sqrt2X * l.s};
    right[i] = {r.s, r.g, c.sqrt2X * r.s};
  }
  const bool wp = cell.active[kP];
  const bool wd = cell.active[kD];
  auto& q = cell.q;
  QuadrantRules(c, lower, left, wp, wd, cell.ya, ym, cell.xa, xm, q[kP][0], q[kD][0]);
  QuadrantRules(c, lower, right, wp, wd, cell.ya, ym, xm, cell.xb, q[kP][1], q[kD][1]);
  QuadrantRules(c, upper, left, wp, wd, ym, cell.yb, cell.xa, xm, q[kP][2], q[kD][2]);
  QuadrantRules(c, upper, right, wp, wd, ym, cell.yb, xm, cell.xb, q[kP][3], q[kD][3]);
  for (int m = 0; m < 2; ++m) {
    cell.refine[m] = false;
    if (!cell.active[m]) continue;
    const Extended* qm = q[m];
    const Extended s = ((qm[0] + qm[1]) + qm[2]) + qm[3];
    if (CellAgrees(cell.est[m], {qm[0], qm[1], qm[2], qm[3]}, s, c.tol, kFloor2DPerTol * c.tol,
                   {cell.yb - cell.ya, cell.xb - cell.xa}, kTukeyWidthMax)) {
      cell.value[m] = s;
    } else {
      cell.refine[m] = true;
    }
  }
}

// An interval of t or u, the key of its nodes: the bits of its two ends.
struct Range {
  Extended a;
  Extended b;
  bool operator==(const Range& o) const { return a == o.a && b == o.b; }
};

struct RangeHash {
  std::size_t operator()(const Range& r) const {
    std::uint64_t sa = 0;
    std::uint64_t sb = 0;
    std::memcpy(&sa, &r.a, sizeof sa);  // the significands; the exponents differ less often
    std::memcpy(&sb, &r.b, sizeof sb);
    return static_cast<std::size_t>(sa * 0x9E3779B97F4A7C15ULL ^ (sb + (sb >> 29)));
  }
};

}  // namespace

struct TukeyNodeCache::Impl {
  // What the cached values depend on besides the interval.
  std::int32_t r = 0;
  std::int32_t nu = 0;
  Extended sConst = 0;
  Extended logSConst = 0;
  bool logSDensity = false;
  std::unordered_map<Range, InnerNodes9, RangeHash> inner;
  std::unordered_map<Range, OuterNodes9, RangeHash> outer;

  void FitTo(const TukeyState& st) {
    if (st.TukeyR == r && st.TukeyNu == nu && st.SConst == sConst && st.LogSConst == logSConst &&
        st.LogSDensity == logSDensity) {
      return;
    }
    inner.clear();
    outer.clear();
    r = st.TukeyR;
    nu = st.TukeyNu;
    sConst = st.SConst;
    logSConst = st.LogSConst;
    logSDensity = st.LogSDensity;
  }
};

TukeyNodeCache::TukeyNodeCache() : impl_(std::make_unique<Impl>()) {}
TukeyNodeCache::~TukeyNodeCache() = default;

namespace {

// Points the cells at their nodes, computing (on both threads) those not yet known.
void AttachNodes(const TukeyState& st, const Constants& c, TukeyNodeCache::Impl& cache,
                 std::vector<Cell>& cells, const std::function<void()>& onItem) {
  std::vector<std::pair<Range, InnerNodes9*>> newInner;
  std::vector<std::pair<Range, OuterNodes9*>> newOuter;
  for (Cell& cell : cells) {
    const Extended ym = (cell.ya + cell.yb) * 0.5L;
    const Extended xm = (cell.xa + cell.xb) * 0.5L;
    const Range ys[2] = {{cell.ya, ym}, {ym, cell.yb}};
    const Range xs[2] = {{cell.xa, xm}, {xm, cell.xb}};
    for (int h = 0; h < 2; ++h) {
      auto [in, newIn] = cache.inner.try_emplace(ys[h]);
      if (newIn) newInner.emplace_back(ys[h], &in->second);
      cell.inner[h] = &in->second;
      auto [out, newOut] = cache.outer.try_emplace(xs[h]);
      if (newOut) newOuter.emplace_back(xs[h], &out->second);
      cell.outer[h] = &out->second;
    }
  }
  const int nInner = static_cast<int>(newInner.size());
  ParallelItems(
      nInner + static_cast<int>(newOuter.size()),
      [&](int k) {
        if (k < nInner) {
          InnerNodes(c, newInner[k].first.a, newInner[k].first.b, *newInner[k].second);
        } else {
          const auto& [range, nodes] = newOuter[k - nInner];
          OuterNodes(st, range.a, range.b, *nodes);
        }
      },
      onItem);
}

}  // namespace

TukeyIntegralValues IntegrateTukeyIntegrands(const TukeyState& st, Extended x, const Extended* ends,
                                             int pieces, bool wantP, bool wantD) {
  if (std::isnan(x)) {  // no flag of its own, and the series would never end
    std::feraiseexcept(FE_INVALID);
    CheckFloatFaults();
  }
  Constants c;
  c.sqrt2X = std::sqrt(Extended{2}) * x;
  c.r = st.TukeyR;
  c.cD = std::sqrt(Extended{2}) * st.TukeyR * (st.TukeyR - 1);
  c.nD = st.TukeyR - 2;
  c.tol = st.Tol;
  c.powerZeroBelow = c.nD > 0 ? std::exp2(Extended{kSmallestBinaryExponent} / c.nD) : 0;

  SearchObserver* observer = st.Observer;
  const std::function<void()> onStep = [observer] {
    if (observer != nullptr) observer->Checkpoint();
  };

  // The recursion of AdaptGL2D taken level by level: the cells of a level are independent, and
  // each cell's value is summed from its children's exactly as the recursion sums them.
  std::vector<std::vector<Cell>> levels(1);
  for (int k = 0; k < pieces; ++k) {
    Cell root{};
    root.ya = -1;
    root.yb = 1;
    root.xa = ends[k];
    root.xb = ends[k + 1];
    root.active[kP] = wantP;
    root.active[kD] = wantD;
    root.piece = k;
    levels[0].push_back(root);
  }
  std::vector<long> steps(static_cast<std::size_t>(pieces) * 2, 0);
  TukeyNodeCache ownCache;
  TukeyNodeCache::Impl& cache = *(st.Nodes != nullptr ? st.Nodes : &ownCache)->impl_;
  cache.FitTo(st);
  const std::function<void()> noEvents = [] {};
  ClearFloatFaults();
  for (std::size_t level = 0; !levels[level].empty(); ++level) {
    std::vector<Cell>& cells = levels[level];
    for (const Cell& cell : cells) {
      for (int m = 0; m < 2; ++m) {
        if (cell.active[m] && ++steps[static_cast<std::size_t>(cell.piece) * 2 + m] > kMaxSteps2D) {
          ThrowQuadratureDiverged();
        }
      }
    }
    AttachNodes(st, c, cache, cells, noEvents);
    const int helped = ParallelItems(
        static_cast<int>(cells.size()), [&](int i) { StepCell(c, cells[i]); }, onStep);
    for (int k = 0; k < helped; ++k) onStep();
    CheckFloatFaults();
    std::vector<Cell> next;
    for (Cell& cell : cells) {
      if (!cell.refine[kP] && !cell.refine[kD]) continue;
      if (cell.depth >= kMaxQuadratureDepth) ThrowQuadratureDiverged();
      cell.child = next.size();
      const Extended ym = (cell.ya + cell.yb) * 0.5L;
      const Extended xm = (cell.xa + cell.xb) * 0.5L;
      const Extended ys[4][2] = {{cell.ya, ym}, {cell.ya, ym}, {ym, cell.yb}, {ym, cell.yb}};
      const Extended xs[4][2] = {{cell.xa, xm}, {xm, cell.xb}, {cell.xa, xm}, {xm, cell.xb}};
      for (int k = 0; k < 4; ++k) {
        Cell child{};
        child.ya = ys[k][0];
        child.yb = ys[k][1];
        child.xa = xs[k][0];
        child.xb = xs[k][1];
        for (int m = 0; m < 2; ++m) {
          child.active[m] = cell.refine[m];
          child.est[m] = cell.q[m][k];
        }
        child.piece = cell.piece;
        child.depth = cell.depth + 1;
        next.push_back(child);
      }
    }
    levels.push_back(std::move(next));
  }
  for (std::size_t level = levels.size() - 1; level-- > 0;) {
    for (Cell& cell : levels[level]) {
      for (int m = 0; m < 2; ++m) {
        if (!cell.refine[m]) continue;
        const Cell* ch = &levels[level + 1][cell.child];
        cell.value[m] = ch[0].value[m] + ch[1].value[m] + ch[2].value[m] + ch[3].value[m];
      }
    }
  }
  TukeyIntegralValues total;
  for (const Cell& root : levels[0]) {
    if (wantP) total.P = total.P + root.value[kP];
    if (wantD) total.D = total.D + root.value[kD];
  }
  return total;
}

}  // namespace regwfq::distributions
