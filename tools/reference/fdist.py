"""The F distribution at 30+ digits (MPFR through gmpy2).

With u = ln x and t = df1 x / (df1 x + df2), the density of u is t^a (1 - t)^b / B(a, b),
a = df1/2, b = df2/2: a smooth bell with its mode at u = 0 for every df, whose tails fall like
exp(a u) and exp(-b u). Each tail is integrated directly over u,

    P(F > x) = Int_{ln x}^inf t^a (1-t)^b / B(a, b) du,   P(F <= x) the same over (-inf, ln x],

so neither is ever taken as 1 minus the other, and huge df (where the regularized incomplete
beta's series stall) are as easy as small ones. The quantiles are Newton steps in ln x on the
log of the tail. mpmath's betainc and the closed forms check the results (see validate.py).
"""
import math

import gmpy2
from gmpy2 import mpfr
from scipy import stats

import quadrature
from studentized import as_mpfr

INF = float("inf")


def _lbeta_model(a, b):
    return math.lgamma(a) + math.lgamma(b) - math.lgamma(a + b)


class FDist:
    """The F distribution with df1 and df2 degrees of freedom, at the accuracy acc."""

    def __init__(self, df1, df2, acc=None):
        for df in (df1, df2):
            if not (isinstance(df, int) and df >= 1):
                raise ValueError("the degrees of freedom must be positive integers")
        self.df1, self.df2 = df1, df2
        self.acc = acc or quadrature.Accuracy()
        # The density of u has poles at u = ln(df2/df1) +- i pi.
        self.widest = 2.0
        self.extra = 40 + 4 * len(str(max(df1, df2)))  # bits for the large cancelling terms
        with self._wide():
            a, b = mpfr(df1) / 2, mpfr(df2) / 2
            self.lbeta = gmpy2.lgamma(a)[0] + gmpy2.lgamma(b)[0] - gmpy2.lgamma(a + b)[0]
        self.lbeta_model = _lbeta_model(df1 / 2, df2 / 2)

    def _wide(self):
        return gmpy2.local_context(gmpy2.get_context(),
                                   precision=gmpy2.get_context().precision + self.extra)

    def log_density_model(self, u):
        """ln of the density of u = ln F, in double precision."""
        a, b = self.df1 / 2, self.df2 / 2
        ratio = math.log(self.df2 / self.df1)
        lt = -_log1p_exp(ratio - u)
        l1t = -_log1p_exp(u - ratio)
        return a * lt + b * l1t - self.lbeta_model

    def log_density(self, u):
        """ln of the density of u = ln F at the working precision."""
        with self._wide():
            ratio = gmpy2.log(mpfr(self.df2) / self.df1)
            lt = -_log1p_exp_mp(ratio - u)
            l1t = -_log1p_exp_mp(u - ratio)
            v = mpfr(self.df1) / 2 * lt + mpfr(self.df2) / 2 * l1t - self.lbeta
        return +v

    def _tail(self, upper, x):
        with self.acc.context():
            x = as_mpfr(x)
            if x <= 0:
                return mpfr(1 if upper else 0)
            cut = gmpy2.log(x)
            c = float(cut)
            if upper:
                ends = quadrature.layout(self.log_density_model, c, INF, c, max(c, 0.0) + 1,
                                         self.acc, widest=self.widest)
            else:
                ends = quadrature.layout(self.log_density_model, -INF, c, min(c, 0.0) - 1, c,
                                         self.acc, widest=self.widest)
            ends[0 if upper else -1] = cut
            return quadrature.integrate(lambda u: gmpy2.exp(self.log_density(u)), ends,
                                        self.acc)

    def sf(self, x):
        """P(F > x)."""
        return self._tail(True, x)

    def cdf(self, x):
        """P(F <= x)."""
        return self._tail(False, x)

    def pdf(self, x):
        with self.acc.context():
            x = as_mpfr(x)
            return gmpy2.exp(self.log_density(gmpy2.log(x))) / x

    def _quantile(self, upper, level, start):
        with self.acc.context():
            level = as_mpfr(level)
            if not 0 < level < 1:
                raise ValueError("the probability must lie strictly between 0 and 1")
            if start is None:
                f = stats.f(self.df1, self.df2)
                start = f.isf(float(level)) if upper else f.ppf(float(level))
                if not (math.isfinite(start) and start > 0):
                    start = 1.0
            x = as_mpfr(start)
            target = gmpy2.log(level)
            for _ in range(200):
                value = self._tail(upper, x)
                slope = gmpy2.exp(self.log_density(gmpy2.log(x))) / value
                dy = (gmpy2.log(value) - target) / slope * (1 if upper else -1)
                dy = max(min(dy, mpfr(2)), mpfr(-2))
                x = x * gmpy2.exp(dy)
                if abs(dy) < self.acc.settled:
                    return x
            raise ArithmeticError("the quantile search did not settle")

    def isf(self, alpha, start=None):
        """The x with P(F > x) = alpha. Above 1/2 the lower tail 1 - alpha is solved instead:
        there the upper tail hardly moves with x, and its last digits would spread over x."""
        with self.acc.context():
            alpha = as_mpfr(alpha)
            if alpha > 0.5:
                return self._quantile(False, 1 - alpha, start)
        return self._quantile(True, alpha, start)

    def quantile(self, p, start=None):
        """The x with P(F <= x) = p."""
        return self._quantile(False, p, start)


def _log1p_exp(v):
    """ln(1 + e^v) without overflow."""
    return v + math.log1p(math.exp(-v)) if v > 0 else math.log1p(math.exp(v))


def _log1p_exp_mp(v):
    return v + gmpy2.log1p(gmpy2.exp(-v)) if v > 0 else gmpy2.log1p(gmpy2.exp(v))
