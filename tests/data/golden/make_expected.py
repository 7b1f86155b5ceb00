#!/usr/bin/python3
"""Writes the golden cases of the command-line tests: for each case a data file <name>.txt and
the report <name>.expected that `regwfq-cli <name>.txt --alpha <pct> --output ...` must write.

The expected reports are built from the report's rules, independently of the program: the
means, MSWG and N are taken as exact decimals, the F statistic, the levels and the q statistics
are computed with Python's decimal module at 50 digits, the critical values come from SciPy
(scipy.stats.f.isf and scipy.stats.studentized_range.isf, SciPy 1.10), and numbers are written
in the general format (18 significant digits first, then half-up to p digits). Every number is
checked to lie clear of a rounding boundary, and every verdict clear of its critical value, so
that the last bits of either computation cannot change a byte.

Run from the repository root:  /usr/bin/python3 tests/data/golden/make_expected.py
"""
import math
import os
from fractions import Fraction
from decimal import Decimal, getcontext, ROUND_HALF_EVEN, ROUND_HALF_UP

from scipy.stats import f as f_dist
from scipy.stats import studentized_range

getcontext().prec = 50
HERE = os.path.dirname(os.path.abspath(__file__))

# name, alpha text, line end, final line end?, MSWG text, N text, [(label, mean text)]
CASES = [
    # Howell's morphine data: F = 27.325 against about 2.641; SM and McM apart from the rest.
    ("howell", "5", "\r\n", True, "32", "8",
     [("MS", "4"), ("MM", "10"), ("SS", "11"), ("SM", "24"), ("McM", "29")]),
    # Two conditions: no q search, the pair is tested against the zero critical value.
    ("two_conditions", "2.5", "\r\n", True, "2", "10", [("男性", "3"), ("女性", "5")]),
    # Three conditions with equal means 5, 5, 1: the sort puts column 2 before column 1.
    ("three_equal_means", "5", "\r\n", True, "1", "10", [("a", "5"), ("b", "5"), ("c", "1")]),
    # F not significant: the report ends after the verdict.
    ("not_significant", "1", "\r\n", True, "4", "5", [("x", "10"), ("y", "10.5"), ("z", "11")]),
    # Five conditions with N = 2: q for 4 means comes out below q for 3 means and is raised,
    # and the range <1,4> (q = 5.25) lies between the two, so the raised value decides it.
    ("replaced_values", "5", "\r\n", True, "2", "2",
     [("対照群", "5.25"), ("薬Ａ", "0"), ("薬Ｂ", "11"), ("薬Ｃ", "1"), ("ｶﾅ", "1.5")]),
    # <2,3> is first recorded SIG (reached from <1,3>) and later NSIGI (from <2,4>). Written
    # as by another program: LF only, no final line end, long labels, exponent-form means.
    ("sig_then_nsigi", "5", "\n", False, "2.1E11", "21",
     [("first-condition", "0"), ("second-condition", "6e5"), ("third", "9.3E5"),
      ("fourth", "933000")]),
]


def real_to_text(x, p):
    """General format with p significant digits, as the report writes numbers."""
    x = Decimal(x)
    if x == 0:
        return "0"
    neg = x < 0
    x = abs(x)
    # 18 significant digits first, as the program formats its 80-bit value.
    e18 = x.adjusted() - 17
    x18 = x.quantize(Decimal(1).scaleb(e18), rounding=ROUND_HALF_EVEN)
    ep = x18.adjusted() - (p - 1)
    xp = x18.quantize(Decimal(1).scaleb(ep), rounding=ROUND_HALF_UP)
    sign, digits, exp = xp.normalize().as_tuple()
    digits = "".join(map(str, digits))
    d = len(digits) + exp  # |x| = 0.d1d2... * 10^d
    if d > p or d < -3:
        s = digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + "E" + str(d - 1)
    elif d >= 1:
        s = digits[:d] + "0" * max(0, d - len(digits))
        if len(digits) > d:
            s += "." + digits[d:]
    else:
        s = "0." + "0" * (-d) + digits
    return ("-" if neg else "") + s


def check_clear(x, p, what, rel=Decimal("1e-7"), exact_ok=False):
    """x must not lie within rel of a boundary where p-digit rounding changes."""
    x = abs(Decimal(x))
    if x == 0:
        return
    scaled = x.scaleb(-(x.adjusted() - (p - 1)))  # p digits before the point
    frac = scaled - scaled.to_integral_value(rounding="ROUND_FLOOR")
    dist = abs(frac - Decimal("0.5")) / scaled
    if exact_ok and (frac == Decimal("0.5") or frac == 0):
        return
    assert dist > rel, f"{what} = {x} is too close to a rounding boundary at {p} digits"


def width(text):
    return len(text.encode("cp932"))


def pad_left(text, w):
    t = text.strip("".join(chr(c) for c in range(33)))
    return " " * max(0, w - width(t)) + t


def report(alpha_text, mswg_text, n_text, conds):
    lines = []
    a = len(conds)
    n = int(n_text)
    mswg = Decimal(mswg_text)
    means = [None] + [[Decimal(m), i + 1] for i, (_, m) in enumerate(conds)]
    labels = [None] + [lab for lab, _ in conds]
    lines += ["データ ＝", ""]
    for i in range(1, a + 1):
        mean_text = real_to_text(means[i][0], 5)
        lines.append("条件 " + str(i).rjust(2) + pad_left(labels[i], 10) + pad_left(mean_text, 15))
    lines += ["", "N = " + str(n)]
    alpha = Decimal(alpha_text) / 100
    nu = (n - 1) * a
    lines += ["", "MSWG = " + real_to_text(mswg, 5)]

    # Omnibus F test
    fcrit = Decimal(repr(float(f_dist.isf(float(alpha), a - 1, nu))))
    check_clear(fcrit, 4, "F critical")
    grand = sum(m for m, _ in means[1:]) / a
    fstat = n * sum((m - grand) ** 2 for m, _ in means[1:]) / ((a - 1) * mswg)
    check_clear(fstat, 5, "F statistic", exact_ok=True)
    assert abs(fstat - fcrit) > Decimal("1e-6") * fcrit, "F statistic too close to critical F"
    lines += ["", "Alpha = " + real_to_text(alpha * 100, 2) + "%", "a     = " + str(a),
              "nu    = " + str(nu),
              "F     = " + real_to_text(fcrit, 4) + "    df1 = " + str(a - 1) + "   df2 = " + str(nu),
              "", "F test statistic = " + real_to_text(fstat, 5), ""]
    if fstat < fcrit:
        lines.append("The Omnibus F test is Not Significant")
        return lines
    lines += ["The Omnibus F test is Significant.", "", "The REGW FQ procedure started."]

    # Ordered means: the selection sort exactly as the report's rules give it (not stable)
    for i in range(1, a):
        m = i
        for j in range(i + 1, a + 1):
            if means[j][0] < means[m][0]:
                m = j
        if m > i:
            means[i], means[m] = means[m], means[i]
    lines += ["", "After sorting mean values..."]
    for i in range(1, a + 1):
        lines.append(" " * 29 + "my[" + str(means[i][1]) + "] = " + real_to_text(means[i][0], 5))

    alpha_r = [Decimal(0)] * (a + 1)
    qcrit = [Decimal(0)] * (a + 1)
    alpha_r[a] = alpha
    alpha_r[a - 1] = alpha
    for r in range(a - 1, 1, -1):
        if r != a - 1:
            alpha_r[r] = 1 - ((1 - alpha).ln() * r / a).exp()
        qcrit[r] = Decimal(repr(float(studentized_range.isf(float(alpha_r[r]), r, nu))))
        check_clear(qcrit[r], 5, f"q critical for r = {r}")
    qcrit[a] = qcrit[a - 1]

    def critical_lines():
        out = []
        for r in range(a, 1, -1):
            check_clear(alpha_r[r] * 100, 5, f"level for r = {r}", exact_ok=True)
            out.append("r = " + str(r).rjust(2) + "   q = " + real_to_text(qcrit[r], 5) +
                       "    Alpha = " + real_to_text(alpha_r[r] * 100, 5) + "%")
        return out

    lines += [""] + critical_lines()
    replaced = False
    for r in range(3, a + 1):
        if qcrit[r] < qcrit[r - 1]:
            qcrit[r] = qcrit[r - 1]
            replaced = True
    if replaced:
        lines += ["", "Replaced q values ="] + critical_lines()

    # Step-down tests, transcribed directly (the cases are small)
    se = (mswg / n).sqrt()
    lists = {r: [] for r in range(2, a + 1)}

    def test_range(lo, hi):
        q = abs((means[lo][0] - means[hi][0]) / se)
        crit = qcrit[hi - lo + 1]
        if crit != 0:
            assert abs(q - crit) > Decimal("1e-6") * crit, f"q of <{lo},{hi}> too close to its critical value"
        check_clear(q, 4, f"q of <{lo},{hi}>", exact_ok=True)
        return q, ("SIG" if q >= crit else "NSIG")

    def step_down(lo, hi, parent):
        lst = lists[hi - lo + 1]
        for node in lst:
            if node[0] == lo and node[1] == hi:
                if parent == "SIG":
                    return
                node[3] = "NSIGI"
                if hi - lo >= 2:
                    step_down(lo, hi - 1, "NSIGI")
                    step_down(lo + 1, hi, "NSIGI")
                return
        q, verdict = test_range(lo, hi)
        rslt = verdict if parent == "SIG" else "NSIGI"
        lst.append([lo, hi, q, rslt])
        if hi - lo >= 2:
            step_down(lo, hi - 1, rslt)
            step_down(lo + 1, hi, rslt)

    step_down(1, a, "SIG")
    lines += ["", "q statistics", ""]
    for r in range(a, 1, -1):
        for lo, hi, q, rslt in lists[r]:
            lines.append("<L,R> = <" + str(lo) + "," + str(hi) + "> --> <<Mean[" + str(means[lo][1]) +
                         "],Mean[" + str(means[hi][1]) + "]>" + "   q = " + real_to_text(q, 4) +
                         "  ==> " + rslt + "  r = " + str(r))
    return lines


def extended_text(text):
    """The exact decimal of the value regwfq reads for a number text: the nearest 80-bit value
    (64-bit significand, ties to even)."""
    x = Fraction(Decimal(text))
    if x == 0:
        return "0"
    e = abs(x.numerator).bit_length() - abs(x.denominator).bit_length() - 64
    while abs(x) >= Fraction(2) ** (e + 64):
        e += 1
    while abs(x) < Fraction(2) ** (e + 63):
        e -= 1
    m = round(x / Fraction(2) ** e)  # a Fraction rounds half to even
    return f"{m * 2 ** e}" if e >= 0 else f"{m * 5 ** -e}E{e}"


def write_case(folder, name, alpha, eol, final_eol, mswg, n, conds):
    """Writes <name>.txt and <name>.expected into folder; returns the report's lines."""
    data = [mswg, n, str(len(conds))]
    for label, mean in conds:
        data += [label, mean]
    text = eol.join(data) + (eol if final_eol else "")
    with open(os.path.join(folder, name + ".txt"), "wb") as f:
        f.write(text.encode("cp932"))
    lines = report(alpha, mswg, n, conds)
    # The program holds MSWG and the means as 80-bit values: its report must not depend on that.
    binary = report(alpha, extended_text(mswg), n, [(lab, extended_text(m)) for lab, m in conds])
    assert binary == lines, f"{name}: the 80-bit reading of the inputs changes the report"
    with open(os.path.join(folder, name + ".expected"), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))
    print(name, "alpha", alpha, "->", len(lines), "lines")
    return lines


def main():
    for name, alpha, eol, final_eol, mswg, n, conds in CASES:
        write_case(HERE, name, alpha, eol, final_eol, mswg, n, conds)


if __name__ == "__main__":
    main()
