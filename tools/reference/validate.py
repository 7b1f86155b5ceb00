#!/usr/bin/python3
"""Checks the references against what is known independently of them, printing the largest
relative difference of each check:

- r = 2: q = sqrt(2) t, t the two-sided point of Student's t (mpmath's betainc), for the table's
  r = 2 points and two with nu = inf;
- SciPy's mpmath reference data of the studentized range (python3-scipy): every cdf value, and
  the densities (every sixth, or all with --all);
- a classic double integral over s and z with mpmath's own tanh-sinh quadrature (no w = q s),
  at two points;
- F: the closed forms of df1 = 2 and of (1, 1), and mpmath's betainc wherever its series
  converge, for every F point of the table.

    nice /usr/bin/python3 tools/reference/validate.py [--all] [--skip-scipy]
"""
import argparse
import json
import os
import sys

import gmpy2
import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import references  # noqa: E402
from make_critical_value_references import OUT  # noqa: E402

SCIPY_REF = ("/usr/lib/python3/dist-packages/scipy/stats/tests/data/"
             "studentized_range_mpmath_ref.json")
mp.mp.dps = 45


def rel(a, b):
    a, b = mp.mpf(str(a)), mp.mpf(str(b))
    return float(abs(a / b - 1)) if b else float(abs(a))


def q_value(kind, *args):
    return references.compute(kind, [str(a) for a in args])


def t_two_sided(nu, alpha):
    """sqrt(2) t with P(|T_nu| > t) = alpha (nu may be inf), solved in logs."""
    alpha = mp.mpf(alpha)
    if nu == "inf":
        return mp.sqrt(2) * mp.sqrt(2) * mp.erfinv(1 - alpha) if alpha > 0.5 else \
            mp.sqrt(2) * -mp.sqrt(2) * mp.erfinv(alpha - 1)
    nu = mp.mpf(nu)
    if alpha <= 0.5:
        g = lambda x: mp.log(mp.betainc(nu / 2, 0.5, 0, nu / (nu + x * x), regularized=True)) \
            - mp.log(alpha)
    else:
        g = lambda x: mp.log(mp.betainc(0.5, nu / 2, 0, x * x / (nu + x * x), regularized=True)) \
            - mp.log(1 - alpha)
    from scipy import stats
    start = stats.t.isf(float(alpha) / 2, float(nu))
    t = mp.findroot(g, (mp.mpf(start) * 0.999, mp.mpf(start) * 1.001), solver="secant")
    return mp.sqrt(2) * t


def check_r2(table):
    worst = 0.0
    points = [(p["nu"], p["alpha"], p["value"]) for p in table if p["kind"] == "q"
              and p["r"] == 2]
    for nu, alpha in (("inf", "1e-12"), ("inf", "0.9")):
        points.append((nu, alpha, q_value("q", 2, nu, alpha)))
    for nu, alpha, value in points:
        alpha = repr(alpha) if isinstance(alpha, float) else alpha
        d = rel(value, t_two_sided(nu, alpha))
        print(f"  r=2 nu={nu} alpha={alpha}: {d:.2e}")
        worst = max(worst, d)
    return worst


def check_scipy(every):
    with open(SCIPY_REF) as fh:
        data = json.load(fh)
    worst = {}
    for name, kind, step in (("cdf_data", "qcdf", 1), ("pdf_data", "qpdf", every)):
        worst[name] = 0.0
        for case in data[name][::step]:
            s = case["src_case"]
            d = rel(q_value(kind, s["k"], s["v"], s["q"]), case["mp_result"])
            print(f"  {kind} q={s['q']} k={s['k']} v={s['v']}: {d:.2e}", flush=True)
            worst[name] = max(worst[name], d)
    return worst


def classic_cdf(r, nu, q):
    """P(Q <= q) as the classic double integral over s and the largest value z."""
    mp.mp.dps = 32
    lc = (mp.mpf(nu) / 2) * mp.log(nu) - mp.loggamma(mp.mpf(nu) / 2) \
        - (mp.mpf(nu) / 2 - 1) * mp.log(2)
    inner = lambda s: r * mp.quad(lambda z: mp.npdf(z) * (mp.ncdf(z) - mp.ncdf(z - q * s))
                                  ** (r - 1), [-mp.inf, -3, 0, 3, mp.inf])
    f = lambda s: mp.exp(lc + (nu - 1) * mp.log(s) - nu * s * s / 2) * inner(s)
    value = mp.quad(f, [0, 0.5, 1, 1.5, 2.5, mp.inf])
    mp.mp.dps = 45
    return value


def check_classic():
    worst = 0.0
    for r, nu, q in ((3, 5, "3.5"), (10, 20, "5")):
        d = rel(q_value("qcdf", r, nu, q), classic_cdf(r, nu, mp.mpf(q)))
        print(f"  classic r={r} nu={nu} q={q}: {d:.2e}")
        worst = max(worst, d)
    return worst


def f_closed(d1, d2, alpha):
    alpha = mp.mpf(alpha)
    if d1 == 2:
        return mp.mpf(d2) / 2 * mp.expm1(-2 * mp.log(alpha) / d2)
    if d1 == 1 and d2 == 1:
        return mp.cot(mp.pi / 2 * alpha) ** 2  # tan(pi/2 (1 - alpha)), without its cancellation
    return None


def check_f(table):
    worst_closed = worst_beta = 0.0
    for p in (p for p in table if p["kind"] == "f"):
        d1, d2, alpha, x = p["df1"], p["df2"], repr(p["alpha"]), mp.mpf(p["value"])
        closed = f_closed(d1, d2, alpha)
        if closed is not None:
            d = rel(x, closed)
            worst_closed = max(worst_closed, d)
            print(f"  F closed ({d1}, {d2}, {alpha}): {d:.2e}")
        try:
            a, b = mp.mpf(d2) / 2, mp.mpf(d1) / 2
            y = d2 / (d2 + d1 * x)
            if mp.mpf(alpha) <= 0.5:
                tail, target = mp.betainc(a, b, 0, y, regularized=True), mp.mpf(alpha)
            else:
                tail, target = mp.betainc(b, a, 0, 1 - y, regularized=True), 1 - mp.mpf(alpha)
            # a relative error e of the tail is e / |d ln tail / d ln x| of x
            dens = mp.exp(a * mp.log(y) + b * mp.log(1 - y) - mp.log(mp.beta(a, b)))
            slope = dens / tail
            d = float(abs(tail / target - 1) / slope)
            worst_beta = max(worst_beta, d)
            print(f"  F betainc ({d1}, {d2}, {alpha}): {d:.2e}")
        except (mp.libmp.NoConvergence, ValueError, ZeroDivisionError):
            print(f"  F betainc ({d1}, {d2}, {alpha}): series do not converge, skipped")
    return worst_closed, worst_beta


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--all", action="store_true", help="every SciPy density too")
    parser.add_argument("--skip-scipy", action="store_true")
    parser.add_argument("--only", choices=["r2", "scipy", "classic", "f"])
    args = parser.parse_args()
    table = json.load(open(OUT)) if os.path.exists(OUT) else []
    summary = {}
    if args.only in (None, "f"):
        summary["F closed forms"], summary["F betainc (as x)"] = check_f(table)
    if args.only in (None, "r2"):
        summary["r = 2 closed form"] = check_r2(table)
    if args.only in (None, "classic"):
        summary["classic double integral"] = check_classic()
    if args.only in (None, "scipy") and not args.skip_scipy:
        for name, d in check_scipy(1 if args.all else 6).items():
            summary[f"SciPy {name}"] = d
    print("largest relative differences:")
    for name, d in summary.items():
        print(f"  {name}: {d:.2e}")


if __name__ == "__main__":
    main()
