"""Panel Gauss-Legendre quadrature of positive, unimodal integrands at mpmath precision.

The panels are laid out from a cheap double-precision model of the integrand's logarithm: the
mode is found first, then panels are walked outward, each as wide as the model allows while the
logarithm stays close to a straight line over it, until the integrand has fallen far below its
peak (the part left out is then far below the digits kept). The deeper in a tail a panel lies,
the more it may bend, since its share of the integral is smaller.
"""
import math

import gmpy2
from gmpy2 import mpfr

# How far below its peak (in nats) an integrand is followed: e^-72 ~ 5e-32 of the peak.
DEPTH = 72.0
NODES = 48


class Accuracy:
    """Settings of one quadrature pass; the check pass is finer everywhere."""

    def __init__(self, nodes=NODES, depth=DEPTH, bend=1.0, dps=36, narrow=1.0, agree=1e-18):
        self.agree = agree  # two trapezoid steps this close: the finer one is some 30 digits
        self.nodes = nodes
        self.depth = depth
        self.bend = bend
        self.dps = dps
        self.narrow = narrow  # scales the widest panel a layout allows

    @property
    def settled(self):
        """A Newton step this small (in ln q) ends a search."""
        return 10.0 ** -(self.dps - 4)

    @property
    def bits(self):
        return int(self.dps * 3.33) + 8

    def finer(self):
        return Accuracy(nodes=self.nodes + 16, depth=self.depth + 18, bend=self.bend * 0.5,
                        dps=self.dps + 14, narrow=self.narrow * 0.6, agree=1e-24)

    def context(self):
        """The gmpy2 context of this accuracy's working precision."""
        return gmpy2.local_context(gmpy2.get_context(), precision=self.bits)


_GL_CACHE = {}


def gauss_legendre(n, bits):
    """Nodes and weights of the n-point Gauss-Legendre rule on [-1, 1] at bits (n even)."""
    if n % 2:
        raise ValueError("the rule is built for an even number of nodes")
    key = (n, bits)
    if key in _GL_CACHE:
        return _GL_CACHE[key]
    nodes, weights = [], []
    with gmpy2.local_context(gmpy2.get_context(), precision=bits + 40):
        for i in range(1, n // 2 + 1):
            x = gmpy2.cos(gmpy2.const_pi() * (i - mpfr(1) / 4) / (n + mpfr(1) / 2))
            for _ in range(100):
                p0, p1 = mpfr(1), x
                for k in range(2, n + 1):
                    p0, p1 = p1, ((2 * k - 1) * x * p1 - (k - 1) * p0) / k
                dp = n * (x * p1 - p0) / (x * x - 1)
                dx = p1 / dp
                x -= dx
                if abs(dx) < mpfr(2) ** (-(bits + 30)):
                    break
            w = 2 / ((1 - x * x) * dp * dp)
            nodes += [x, -x]
            weights += [w, w]
    with gmpy2.local_context(gmpy2.get_context(), precision=bits):
        result = ([+x for x in nodes], [+w for w in weights])
    _GL_CACHE[key] = result
    return result


def golden_max(f, a, b, iters=200):
    """Argmax of a unimodal double function on [a, b]."""
    g = (math.sqrt(5) - 1) / 2
    c, d = b - g * (b - a), a + g * (b - a)
    fc, fd = f(c), f(d)
    for _ in range(iters):
        if b - a <= 1e-13 * max(1.0, abs(a), abs(b)):
            break
        if fc >= fd:
            b, d, fd = d, c, fc
            c = b - g * (b - a)
            fc = f(c)
        else:
            a, c, fc = c, d, fd
            d = a + g * (b - a)
            fd = f(d)
    return c if fc >= fd else d


def _panel_fits(L, x, y, peak, bend):
    lx, ly = L(x), L(y)
    if not (math.isfinite(lx) or math.isfinite(ly)):
        return True
    if not math.isfinite(lx) or not math.isfinite(ly):
        return False
    lm = L((x + y) / 2)
    depth = max(0.0, peak - max(lx, ly))
    rise = abs(ly - lx) <= (6.0 + 0.5 * depth) * bend
    curve = math.isfinite(lm) and abs(lm - (lx + ly) / 2) <= (1.5 + 0.1 * depth) * bend
    return rise and curve


def _walk(L, fit, start, end, peak, width, acc, widest):
    """Panel ends from start towards end (either side) until L is DEPTH below its peak; fit
    is the part of L whose shape decides the panel widths."""
    sign = 1.0 if end > start else -1.0
    x, ends = start, []
    while sign * (end - x) > 0:
        cap = widest * acc.narrow * (1 + (peak - L(x)) / 20)
        h = min(2 * width, abs(end - x), cap)
        for _ in range(80):
            if _panel_fits(fit, x, x + sign * h, peak, acc.bend):
                break
            h /= 2
        # The widest panel that fits lies between h and 2h: narrow it down a little.
        step = h / 2
        for _ in range(3):
            if h + step <= min(abs(end - x), cap) and _panel_fits(
                    fit, x, x + sign * (h + step), peak, acc.bend):
                h += step
            step /= 2
        y = x + sign * h
        if y == x:
            break
        x, width = y, h
        ends.append(x)
        lx = L(x)
        if not math.isfinite(lx) or peak - lx > acc.depth:
            break
    return ends


def peak_width(L, m, peak, lo, hi, most):
    """About how far from the mode m the integrand exp(L) falls by a factor e."""
    d = max(abs(m), 1e-300) * 2.0 ** -45 if m else most * 2.0 ** -60
    while d < most:
        inside = [x for x in (m - d, m + d) if lo <= x <= hi]
        if any(L(x) < peak - 1 for x in inside):
            break
        d *= 2
    return d


def layout(L, lo, hi, a, b, acc, power=0, widest=math.inf):
    """Panel end points over [lo, hi] for the integrand exp(L); its mode lies in [a, b].

    power: L holds power ln(x - lo), a factor (x - lo)^power that the rule integrates exactly
    (power well below 2 nodes), so it does not count in the panels' shape.
    widest: no panel is wider (times 1 + depth/20), where the integrand's features are narrower
    than its logarithm shows (poles near the axis, a shoulder like that of T(w))."""
    m = golden_max(L, a, b)
    peak = L(m)
    if not math.isfinite(peak):
        raise ArithmeticError("the integrand vanishes on the whole bracket")
    fit = L
    if power:
        def fit(x):
            gap = max(x - lo, 1e-9 * (m - lo))
            return L(lo + gap) - power * math.log(gap) + power * math.log(m - lo)
    width = max(b - a, 1e-300)
    width = min(width, widest)
    right = _walk(L, fit, m, hi, peak, width, acc, widest)
    left = _walk(L, fit, m, lo, peak, width, acc, widest)
    ends = left[::-1] + [m] + right
    span = abs(ends[-1] - ends[0])
    kept = [ends[0]]
    for x in ends[1:]:
        if abs(x - kept[-1]) > 1e-9 * span:
            kept.append(x)
    kept[-1] = ends[-1]
    return kept


def nodes_of(ends, acc):
    """The (node, weight) pairs of the panel rule over ends, at the current gmpy2 precision."""
    nodes, weights = gauss_legendre(acc.nodes, gmpy2.get_context().precision)
    out = []
    for a, b in zip(ends[:-1], ends[1:]):
        a, b = mpfr(a), mpfr(b)
        half, mid = (b - a) / 2, (a + b) / 2
        out += [(mid + half * x, half * w) for x, w in zip(nodes, weights)]
    return out


def integrate(F, ends, acc):
    """The panel rule over ends applied to F (a gmpy2 function), at the current precision."""
    return gmpy2.fsum([w * F(x) for x, w in nodes_of(ends, acc)])
