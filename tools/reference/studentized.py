"""The studentized range distribution at 30+ digits (MPFR through gmpy2).

Q = W / s, W the range of r independent N(0, 1) values and nu s^2 ~ chi^2_nu. With w = q s,

    P(Q > q)  = Int_0^inf f_nu(w/q)/q T(w) dw,   T(w) = P(W > w),
    P(Q <= q) = Int_0^inf f_nu(w/q)/q R(w) dw,   R(w) = P(W <= w),

f_nu the density of s. T and R are integrals over z, the largest of the r values:

    T(w) = r Int phi(z) Phi(z)^(r-1) (-expm1((r-1) log1p(-Phi(z-w)/Phi(z)))) dz,
    R(w) = r Int phi(z) (Phi(z) - Phi(z-w))^(r-1) dz,

so each tail keeps its relative accuracy however small it is. T depends on q only through the
density factor, so a quantile search keeps its w nodes and T values while it steps in q.

Every integral runs on panels laid out from a double-precision model of its integrand
(the *_model functions below, vectorised with NumPy and SciPy); the model only places the panels
and gives start values, it never enters a result.
"""
import functools
import math

import gmpy2
from gmpy2 import mpfr
import numpy as np
from scipy import interpolate, special

import quadrature

LN_SQRT_2PI = 0.5 * math.log(2 * math.pi)
INF = float("inf")

# ---------------------------------------------------------------------------------------------
# Double-precision models: where each integrand has its mass.


def _stirling_rest(x):
    """lnGamma(x) - ((x - 1/2) ln x - x + ln sqrt(2 pi)), without cancellation for large x."""
    if x < 50:
        return math.lgamma(x) - ((x - 0.5) * math.log(x) - x + LN_SQRT_2PI)
    x2 = x * x
    return (1 / 12 - (1 / 360 - (1 / 1260 - 1 / (1680 * x2)) / x2) / x2) / x


def log_f_nu_model(s, nu):
    """ln f_nu(s), the density of s with nu s^2 ~ chi^2_nu, written so huge nu keeps digits."""
    ls = np.log(s)
    return (0.5 * math.log(nu / math.pi) - _stirling_rest(nu / 2)
            + nu * (ls - (s * s - 1) / 2) - ls)


def _log_tail_factor(r, lpz, lpzw):
    """ln(-expm1((r-1) log1p(-a))), a = Phi(z-w)/Phi(z), from the logs of both Phi."""
    la = np.minimum(lpzw - lpz, 0.0)
    with np.errstate(divide="ignore", invalid="ignore"):
        full = np.log(-np.expm1((r - 1) * np.log(-np.expm1(np.minimum(la, -1e-300)))))
    # Only where a underflows the limit form takes over: both agree to the last bit there, so
    # the model stays smooth in w.
    return np.where(la < -700, math.log(r - 1) + la, full)


def log_t_integrand_model(z, w, r):
    lpz = special.log_ndtr(z)
    return (math.log(r) - z * z / 2 - LN_SQRT_2PI + (r - 1) * lpz
            + _log_tail_factor(r, lpz, special.log_ndtr(z - w)))


def log_gap_model(z, w):
    """ln(Phi(z) - Phi(z - w)), each side of the mid point in its own tail."""
    z = np.asarray(z, dtype=float)
    if w < 1e-4:
        mid = z - w / 2
        return math.log(w) - mid * mid / 2 - LN_SQRT_2PI + np.log1p(w * w * (mid * mid - 1) / 24)
    upper = z - w / 2 >= 0
    hi = np.where(upper, special.log_ndtr(w - z), special.log_ndtr(z))
    lo = np.where(upper, special.log_ndtr(-z), special.log_ndtr(z - w))
    with np.errstate(divide="ignore"):
        return hi + np.log(-np.expm1(np.minimum(lo - hi, -1e-300)))


def log_r_integrand_model(z, w, r):
    return math.log(r) - z * z / 2 - LN_SQRT_2PI + (r - 1) * log_gap_model(z, w)


def log_range_density_model(z, w, r):
    return (math.log(r * (r - 1)) - z * z / 2 - (z - w) ** 2 / 2 - 2 * LN_SQRT_2PI
            + (r - 2) * log_gap_model(z, w))


Z_GRID = np.arange(-16.0, 50.0, 0.004)


def _logsumexp_grid(values, step):
    top = np.max(values)
    if not math.isfinite(top):
        return -INF
    return top + math.log(np.sum(np.exp(values - top)) * step)


def _log_integral_z(model, w, r, step=0.04):
    """ln of the model integrand's trapezoid sum over z: an analytic function of w, as the
    panel sizing needs (a spline is not: its knots would break the 16/32-point test). The
    integrands have their mass between -12 (r = 2) and w + 14."""
    z = np.arange(-16.0, min(50.0, w + 14.0), step)
    return _logsumexp_grid(model(z, w, r), step)


@functools.lru_cache(maxsize=None)
def _log_spline(kind, r):
    """ln T(w) on [0, 60], or ln R(w) against ln w on [1e-4, 60], as a cubic spline: a fast
    model for start values only."""
    if kind == "T":
        ws = np.arange(0.0, 60.0001, 0.02)
        vals = [0.0] + [_log_integral_z(log_t_integrand_model, w, r, 0.008) for w in ws[1:]]
        return interpolate.CubicSpline(ws, np.minimum(vals, 0.0))
    us = np.linspace(math.log(1e-4), math.log(60.0), 1500)
    vals = [_log_integral_z(log_r_integrand_model, math.exp(u), r, 0.004) for u in us]
    return interpolate.CubicSpline(us, np.minimum(vals, 0.0))


def log_t_model(w, r, fast=False):
    if w <= 0:
        return 0.0
    if fast and w <= 60:
        return float(_log_spline("T", r)(w))
    return _log_integral_z(log_t_integrand_model, w, r)


def log_r_model(w, r, fast=False):
    if w <= 0:
        return -INF
    if fast and w <= 60:
        u = math.log(w)
        lo = math.log(1e-4)
        spline = _log_spline("R", r)
        return float(spline(max(u, lo)) + (r - 1) * min(u - lo, 0.0))
    return _log_integral_z(log_r_integrand_model, w, r, 0.01)


def log_range_density_model_w(w, r, fast=False):
    return _log_integral_z(log_range_density_model, w, r, 0.01)


# ---------------------------------------------------------------------------------------------
# The integrands at working precision (gmpy2's current context).


def _npdf(z):
    return gmpy2.exp(-z * z / 2) / gmpy2.sqrt(2 * gmpy2.const_pi())


def _upper(x):
    """1 - Phi(x)."""
    return gmpy2.erfc(x / gmpy2.sqrt(2)) / 2


def _gap(z, w):
    """Phi(z) - Phi(z - w), from the tail on the far side of the mid point, with extra digits
    for the cancellation when w is small."""
    extra = 20 + (max(0, int(-math.log2(float(w)))) if w < 1 else 0)
    with gmpy2.local_context(gmpy2.get_context(),
                             precision=gmpy2.get_context().precision + extra):
        if 2 * z >= w:
            d = _upper(z - w) - _upper(z)
        else:
            d = _upper(-z) - _upper(w - z)
    return +d


def r_integrand(z, w, r):
    return r * _npdf(z) * _gap(z, w) ** (r - 1)


def range_density_integrand(z, w, r):
    return r * (r - 1) * _npdf(z) * _npdf(z - w) * _gap(z, w) ** (r - 2)


_KINDS = {"T": log_t_integrand_model, "R": log_r_integrand_model,
          "rho": log_range_density_model}
COARSE_Z = np.arange(-16.0, 50.0, 0.02)


def _support(model, w, r, depth):
    """Where the integrand over z has its mass: (lo, hi, width of the peak), from its model,
    sampled coarsely and then finely around the peak."""
    grid = COARSE_Z
    for _ in range(2):
        vals = model(grid, w, r)
        vals = np.where(np.isfinite(vals), vals, -INF)
        k = int(np.argmax(vals))
        keep = np.nonzero(vals > vals[k] - depth - 5)[0]
        lo, hi = grid[max(keep[0] - 1, 0)], grid[min(keep[-1] + 1, len(grid) - 1)]
        grid = np.linspace(lo, hi, 4001)
    half = grid[vals > vals[k] - 0.5]
    width = max(min(grid[k] - half[0], half[-1] - grid[k]), (hi - lo) / 4000)
    return lo, hi, width


class RangeTails:
    """T(w), R(w) and the range density for one r and one accuracy, remembered by w.

    The integrals over z use the trapezoid rule on a dyadic grid z = i 2^-k (spectrally
    accurate for these smooth bells on the whole line), halving the step until two steps
    agree to 18 digits, which leaves the finer one some 30 digits from the limit. On the
    common grid, Phi(z) and the factors of z alone are computed once for every w."""

    def __init__(self, r, acc):
        self.r, self.acc = r, acc
        self.cache = {}
        self.by_z = {}

    def _z_factors(self, z):
        """(Phi(z), r phi(z) Phi(z)^(r-1))."""
        got = self.by_z.get(z)
        if got is None:
            pz = 1 - _upper(z) if z > 0 else _upper(-z)
            got = (pz, self.r * _npdf(z) * pz ** (self.r - 1))
            self.by_z[z] = got
        return got

    def _integrand(self, kind, z, w):
        if kind == "T":
            pz, head = self._z_factors(z)
            a = _upper(w - z) / pz
            return head * -gmpy2.expm1((self.r - 1) * gmpy2.log1p(-a))
        if kind == "R":
            return r_integrand(z, w, self.r)
        return range_density_integrand(z, w, self.r)

    def _trapezoid(self, kind, w):
        lo, hi, width = _support(_KINDS[kind], float(w), self.r, self.acc.depth)
        h = mpfr(2) ** math.floor(math.log2(width / 2))
        f = lambda i: self._integrand(kind, i * h, w)
        first, last = math.ceil(lo / float(h)), math.floor(hi / float(h))
        total = gmpy2.fsum([f(i) for i in range(first, last + 1)])
        value = total * h
        for _ in range(18):
            h /= 2
            first, last = 2 * first - 1, 2 * last + 1
            total += gmpy2.fsum([f(j) for j in range(first, last + 1, 2)])
            finer = total * h
            if abs(finer - value) <= abs(finer) * self.acc.agree:
                return finer
            value = finer
        raise ArithmeticError(f"the integral over z did not settle ({kind}, w = {float(w):.17g})")

    def __call__(self, kind, w):
        key = (kind, w)
        if key not in self.cache:
            if w == 0:
                self.cache[key] = mpfr(1 if kind == "T" else 0)
            else:
                self.cache[key] = self._trapezoid(kind, w)
        return self.cache[key]


# ---------------------------------------------------------------------------------------------
# The density of s.


def log_f_nu(s, nu):
    """ln f_nu(s) = ln C_nu + (nu - 1) ln s - nu s^2 / 2, the large terms cancelled
    analytically (Stirling's remainder) and the rest taken with extra digits."""
    extra = 40 + 4 * len(str(int(nu)))
    with gmpy2.local_context(gmpy2.get_context(),
                             precision=gmpy2.get_context().precision + extra):
        x = mpfr(nu) / 2
        rest = gmpy2.lgamma(x)[0] - ((x - mpfr(1) / 2) * gmpy2.log(x) - x
                                     + gmpy2.log(2 * gmpy2.const_pi()) / 2)
        ls = gmpy2.log(s)
        v = gmpy2.log(mpfr(nu) / gmpy2.const_pi()) / 2 - rest + nu * (ls - (s * s - 1) / 2) - ls
    return +v


# ---------------------------------------------------------------------------------------------
# The distribution of Q.


def _weight_model(kind, q, nu, r, fast=False):
    """ln of the outer integrand in w for sf ("T"), cdf ("R") or the density ("rho"); fast
    takes the splines (for start values), else the analytic model (for panels)."""
    lq = math.log(q)
    model = {"T": log_t_model, "R": log_r_model, "rho": log_range_density_model_w}[kind]
    tail = lambda w, r: model(w, r, fast)

    def L(w):
        if w <= 0:
            return float(log_f_nu_model(1e-300, nu)) - lq if nu == 1 and kind == "T" else -INF
        v = float(log_f_nu_model(w / q, nu)) - lq + tail(w, r)
        return v + math.log(w) - lq if kind == "rho" else v
    return L


# T(w) drops from 1 to its tail over some 4 widths of the range's spread (0.45 for r = 10000,
# 0.85 for r = 2) while ln T hardly bends before: no outer panel is wider than that spread.
W_WIDEST = 1.0


def outer_layout(kind, q, nu, r, acc):
    """Panel ends over w for the integral of the given kind at q."""
    L = _weight_model(kind, q, nu, r, fast=kind != "rho")
    top = q if kind == "T" else q * math.sqrt(1 + (r + 1) / nu) + 20
    power = min(nu - 1 + (r - 1 if kind != "T" else 0), 16)
    return quadrature.layout(L, 0.0, INF, 0.0, top, acc, power=power, widest=W_WIDEST)


def as_mpfr(x):
    """x (a decimal string, an int or a float read as its shortest decimal) at the working
    precision, so 0.05 means the decimal 0.05 and not its double."""
    if isinstance(x, float):
        x = repr(x)
    return mpfr(x)


def parse_nu(nu):
    if nu in ("inf", INF):
        return INF
    if isinstance(nu, float) and nu.is_integer():
        nu = int(nu)
    if isinstance(nu, str):
        nu = int(float(nu)) if float(nu).is_integer() else None
    if not isinstance(nu, int) or nu < 1:
        raise ValueError("nu must be a positive integer or inf")
    return nu


class Studentized:
    """The studentized range distribution for r means and nu degrees of freedom (nu may be
    inf), at the accuracy acc (quadrature.Accuracy). Results are gmpy2 mpfr numbers."""

    def __init__(self, r, nu, acc=None):
        if not (isinstance(r, int) and r >= 2):
            raise ValueError("r must be an integer of at least 2")
        self.r, self.nu = r, parse_nu(nu)
        self.acc = acc or quadrature.Accuracy()
        self.tails = RangeTails(r, self.acc)

    def density_factor(self, w, q):
        """f_nu(w/q) / q."""
        return gmpy2.exp(log_f_nu(w / q, self.nu)) / q

    def _outer(self, kind, q):
        with self.acc.context():
            q = as_mpfr(q)
            if self.nu == INF:
                return self.tails(kind, q)
            ends = outer_layout(kind, float(q), self.nu, self.r, self.acc)
            if kind == "rho":
                f = lambda w: w / q * self.density_factor(w, q) * self.tails("rho", w)
            else:
                f = lambda w: self.density_factor(w, q) * self.tails(kind, w)
            return quadrature.integrate(f, ends, self.acc)

    def sf(self, q):
        """P(Q > q)."""
        return self._outer("T", q)

    def cdf(self, q):
        """P(Q <= q)."""
        return self._outer("R", q)

    def pdf(self, q):
        """The density of Q at q."""
        return self._outer("rho", q)

    # -----------------------------------------------------------------------------------------
    # Quantiles.

    def model_log(self, kind, q):
        """ln sf (kind "T") or ln cdf ("R") from the fast model, for start values: a trapezoid
        in w with 64 steps to the peak's width, out to where the integrand is e^-50 of it."""
        if self.nu == INF:
            return (log_t_model if kind == "T" else log_r_model)(q, self.r, True)
        L = _weight_model(kind, q, self.nu, self.r, fast=True)
        top = q if kind == "T" else q * math.sqrt(1 + (self.r + 1) / self.nu) + 20
        m = quadrature.golden_max(L, 0.0, top)
        peak = L(m)
        step = quadrature.peak_width(L, m, peak, 0.0, INF, top) / 64
        logs = [peak]
        for sign in (1, -1):
            w = m + sign * step
            while w > 0:
                v = L(w)
                logs.append(v)
                if v < peak - 50:
                    break
                w += sign * step
        return float(special.logsumexp(logs)) + math.log(step)

    def model_quantile(self, kind, level):
        """The q whose modelled tail (kind "T": upper, "R": lower) is level, to ~1e-8."""
        target = math.log(level)
        sign = 1 if kind == "T" else -1
        g = lambda y: sign * (self.model_log(kind, math.exp(y)) - target)
        y0 = math.log(3.0 + math.log(self.r))
        step = 0.5
        lo, hi = y0, y0
        while g(lo) < 0:
            lo -= step
            step *= 2
        step = 0.5
        while g(hi) > 0:
            hi += step
            step *= 2
        from scipy import optimize
        return math.exp(optimize.brentq(g, lo, hi, xtol=1e-12, rtol=1e-11))

    def _newton_infinite(self, kind, level, q):
        """nu = inf: T(q) or R(q) is level, by Newton steps in ln q on the log of the tail."""
        for _ in range(60):
            value = self.tails(kind, q)
            slope = self.tails("rho", q) * (-1 if kind == "T" else 1)
            dy = -(gmpy2.log(value) - gmpy2.log(level)) / (q * slope / value)
            dy = max(min(dy, mpfr(0.5)), mpfr(-0.5))
            q = q * gmpy2.exp(dy)
            if abs(dy) < self.acc.settled:
                return q
        raise ArithmeticError("the quantile search did not settle")

    def _newton(self, kind, level, q, nodes):
        """Newton steps in ln q on ln(tail) - ln(level), on the fixed w nodes."""
        tails = [(w, weight * self.tails(kind, w)) for w, weight in nodes]
        target = gmpy2.log(level)
        for _ in range(60):
            value, slope = mpfr(0), mpfr(0)
            for w, wt in tails:
                s = w / q
                term = wt * self.density_factor(w, q)
                value += term
                slope += term * (1 - s * s)
            slope *= -self.nu  # q d(value)/dq: d/dq of f_nu(w/q)/q is -nu f (1 - s^2) / q^2
            dy = -(gmpy2.log(value) - target) / (slope / value)
            dy = max(min(dy, mpfr(0.5)), mpfr(-0.5))
            q = q * gmpy2.exp(dy)
            if abs(dy) < self.acc.settled:
                return q
        raise ArithmeticError("the quantile search did not settle")

    def _quantile(self, kind, level, start):
        with self.acc.context():
            level = as_mpfr(level)
            if not 0 < level < 1:
                raise ValueError("the probability must lie strictly between 0 and 1")
            q0 = float(start) if start else self.model_quantile(kind, float(level))
            if self.nu == INF:
                return self._newton_infinite(kind, level, mpfr(q0))
            q = mpfr(q0)
            for _ in range(8):
                ends = outer_layout(kind, float(q), self.nu, self.r, self.acc)
                q_new = self._newton(kind, level, q, quadrature.nodes_of(ends, self.acc))
                moved = abs(float(gmpy2.log(q_new / q)))
                q = q_new
                # The panels laid out for q still fit the root if it moved by a small part of
                # the width of f_nu's peak (relative width 1/sqrt(2 nu)).
                if moved < min(1e-3, 0.05 / math.sqrt(self.nu)):
                    return q
            raise ArithmeticError("the quantile search did not settle")

    def isf(self, alpha, start=None):
        """The q with P(Q > q) = alpha. Above 1/2 the lower tail 1 - alpha is solved instead:
        there the upper tail hardly moves with q, and its last digits would spread over q."""
        with self.acc.context():
            alpha = as_mpfr(alpha)
            if alpha > 0.5:
                return self._quantile("R", 1 - alpha, start)
        return self._quantile("T", alpha, start)

    def quantile(self, p, start=None):
        """The q with P(Q <= q) = p."""
        return self._quantile("R", p, start)
