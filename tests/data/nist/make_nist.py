#!/usr/bin/python3
"""Writes the NIST StRD one-way ANOVA cases of the command-line tests: for each of the eleven
sets a regwfq data file <set>.txt (MSWG, N and the group means) and the report <set>.expected
that `regwfq-cli <set>.txt --alpha 5 --output ...` must write.

The sets come as SciPy ships them (python3-scipy, scipy/stats/tests/data/nist_anova). From the
observations, read as exact decimals, the group means and MSWG (the within-groups mean square)
are computed with exact rational arithmetic; both, and the F statistic they give, are checked
against the certified values of the set. A mean or MSWG that is a finite decimal is written
exactly, any other with 25 significant digits (more than the 21 that fix an 80-bit value). The
expected report is then built from the data file's texts by ../golden/make_expected.py, the
independent generator of the golden reports, which also checks that no printed number or
verdict sits on a rounding boundary.

Run from the repository root:  /usr/bin/python3 tests/data/nist/make_nist.py [NIST_DIR]
"""
import os
import re
import sys
from decimal import Decimal, localcontext
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "golden"))
import make_expected  # noqa: E402

NIST_DIR = "/usr/lib/python3/dist-packages/scipy/stats/tests/data/nist_anova"
SETS = ["SiRstv", "SmLs01", "SmLs02", "SmLs03", "AtmWtAg", "SmLs04", "SmLs05", "SmLs06",
        "SmLs07", "SmLs08", "SmLs09"]
ALPHA = "5"


def read_set(path):
    """The certified between and within rows and the observations by group."""
    with open(path) as f:
        lines = f.read().splitlines()
    first, last = map(int, re.search(r"Data +\(lines (\d+) to (\d+)\)", "\n".join(lines)).groups())
    certified = {}
    for line in lines[:first - 1]:
        words = line.split()
        if words[:1] in (["Between"], ["Within"]):
            # df, sum of squares, mean square (and F on the between row) end the row
            certified[words[0]] = [Decimal(w) for w in words if w[0].isdigit()]
    groups = {}
    for line in lines[first - 1:last]:
        group, value = line.split()
        groups.setdefault(int(group), []).append(Fraction(Decimal(value)))
    return certified, [groups[g] for g in sorted(groups)]


def decimal_text(x):
    """Exact decimal text of x when it has one, else 25 significant digits."""
    d = x.denominator
    for p in (2, 5):
        while d % p == 0:
            d //= p
    with localcontext() as ctx:
        ctx.prec = 60 if d == 1 else 25
        value = Decimal(x.numerator) / Decimal(x.denominator)
    assert d != 1 or Fraction(value) == x
    return str(value.normalize()) if d == 1 else str(value)


def relative(a, b):
    return abs(Fraction(a) - Fraction(b)) / abs(Fraction(b))


def make(name):
    certified, groups = read_set(os.path.join(NIST_DIR, name + ".dat"))
    a = len(groups)
    n = len(groups[0])
    assert all(len(g) == n for g in groups), f"{name}: groups of unequal size"
    means = [sum(g) / n for g in groups]
    within = sum((y - m) ** 2 for g, m in zip(groups, means) for y in g)
    mswg = within / (a * n - a)
    grand = sum(means) / a
    f_exact = n * sum((m - grand) ** 2 for m in means) / ((a - 1) * mswg)
    df1, _, _, f_cert = certified["Between"]
    df2, _, ms_cert = certified["Within"]
    assert (df1, df2) == (a - 1, a * n - a), f"{name}: degrees of freedom"
    # The certificate gives 15 significant digits.
    assert relative(mswg, ms_cert) < Fraction(1, 10**14), f"{name}: MSWG {float(mswg)}"
    assert relative(f_exact, f_cert) < Fraction(1, 10**14), f"{name}: F {float(f_exact)}"

    mean_texts = [decimal_text(m) for m in means]
    mswg_text = decimal_text(mswg)
    conds = [(f"{name}-{i + 1}", t) for i, t in enumerate(mean_texts)]
    lines = make_expected.write_case(HERE, name, ALPHA, "\r\n", True, mswg_text, str(n), conds)
    printed = next(line for line in lines if line.startswith("F test statistic = "))
    verdict = next(line for line in lines if line.startswith("The Omnibus F test"))
    print(f"  certified F {f_cert}, report: {printed[19:]}; {verdict}")


def main():
    global NIST_DIR
    if len(sys.argv) > 1:
        NIST_DIR = sys.argv[1]
    for name in SETS:
        make(name)


if __name__ == "__main__":
    main()
