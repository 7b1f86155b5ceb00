#!/usr/bin/python3
"""Independent high-precision references for the studentized range and F distributions.

Values are computed at some 38 digits with MPFR (python3-gmpy2) and printed to 30 significant
digits, of which 25 or more are right (validate.py shows how far they hold); nothing here shares
code or method with the C++ sources. The methods are described in studentized.py and fdist.py.

Command line (probabilities are fractions, not percent; nu may be "inf"):

    references.py q     R NU ALPHA [--start Q]   q with P(Q > q) = ALPHA
    references.py qp    R NU P     [--start Q]   q with P(Q <= q) = P
    references.py qsf   R NU Q                   P(Q > q)
    references.py qcdf  R NU Q                   P(Q <= q)
    references.py qpdf  R NU Q                   the density of Q
    references.py f     DF1 DF2 ALPHA            x with P(F > x) = ALPHA
    references.py fp    DF1 DF2 P                x with P(F <= x) = P
    references.py fsf   DF1 DF2 X / fcdf / fpdf
    references.py batch < lines                  one command per line (as above, without
                                                 "references.py"), one JSON object per line out
Options: --check recomputes on finer panels and steps with 14 more digits and reports the
relative difference; --dps N sets the working digits (default 36).

As a library: `import references; references.compute("q", ["10000", "2", "1.1e-5"])` returns
the value as an mpfr; references.run(...) the JSON record.
"""
import argparse
import json
import math
import sys
import time

import gmpy2

import fdist
import quadrature
import studentized

QUANTITY = {
    "q": ("Q", "isf"), "qp": ("Q", "quantile"), "qsf": ("Q", "sf"), "qcdf": ("Q", "cdf"),
    "qpdf": ("Q", "pdf"),
    "f": ("F", "isf"), "fp": ("F", "quantile"), "fsf": ("F", "sf"), "fcdf": ("F", "cdf"),
    "fpdf": ("F", "pdf"),
}
_DISTRIBUTIONS = {}


def _positive_int(text, what):
    try:
        value = float(text)
    except ValueError:
        raise ValueError(f"{what} is not a number: {text!r}") from None
    if not (value.is_integer() and value >= 1):
        raise ValueError(f"{what} must be a positive integer: {text!r}")
    return int(value)


def distribution(family, p1, p2, acc):
    """The (remembered) distribution object, so a batch reuses its T(w) values."""
    key = (family, p1, p2, acc.nodes, acc.dps, acc.depth, acc.bend, acc.narrow)
    if key not in _DISTRIBUTIONS:
        if family == "Q":
            r = _positive_int(p1, "R")
            if r < 2:
                raise ValueError("R must be at least 2")
            nu = "inf" if str(p2) == "inf" else _positive_int(p2, "NU")
            _DISTRIBUTIONS[key] = studentized.Studentized(r, nu, acc)
        else:
            _DISTRIBUTIONS[key] = fdist.FDist(_positive_int(p1, "DF1"),
                                              _positive_int(p2, "DF2"), acc)
    return _DISTRIBUTIONS[key]


def compute(kind, args, start=None, acc=None):
    """The value of one command (kind in QUANTITY, args its three numbers as text)."""
    if kind not in QUANTITY:
        raise ValueError(f"unknown quantity {kind!r}")
    if len(args) != 3:
        raise ValueError(f"{kind} takes three numbers")
    family, method = QUANTITY[kind]
    acc = acc or quadrature.Accuracy()
    dist = distribution(family, args[0], args[1], acc)
    float(args[2])  # a clear error for text that is no number
    fn = getattr(dist, method)
    if method in ("isf", "quantile"):
        return fn(args[2], start=start)
    return fn(args[2])


def text(value, digits=30):
    return format(value, f".{digits}g")


def run(kind, args, start=None, check=False, dps=36):
    """The JSON record of one command: its inputs, value (30 digits) and, with check, the
    finer recomputation and the relative difference."""
    acc = quadrature.Accuracy(dps=dps)
    began = time.process_time()
    value = compute(kind, args, start, acc)
    record = {"kind": kind, "args": list(args), "value": text(value),
              "seconds": round(time.process_time() - began, 2)}
    if check:
        fine = acc.finer()
        again = compute(kind, args, float(value), fine)
        with gmpy2.local_context(gmpy2.get_context(), precision=fine.bits):
            diff = abs(value / again - 1) if again != 0 else abs(value)
        record["check"] = text(again, 36)
        record["check_rel_diff"] = float(diff)
    return record


def _parser():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[1],
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("kind", choices=sorted(QUANTITY) + ["batch"])
    p.add_argument("numbers", nargs="*")
    p.add_argument("--start", type=float, help="start value of a quantile search")
    p.add_argument("--check", action="store_true", help="recompute finer and compare")
    p.add_argument("--dps", type=int, default=36, help="working digits (default 36)")
    return p


def _batch_words(words):
    """(kind, numbers, start) of one batch line: KIND N1 N2 N3 [--start X]."""
    if words[0] not in QUANTITY:
        raise ValueError(f"unknown quantity {words[0]!r}")
    start = None
    if len(words) == 6 and words[4] == "--start":
        start = float(words[5])
        words = words[:4]
    if len(words) != 4:
        raise ValueError("a line holds a quantity, three numbers and maybe --start X")
    return words[0], words[1:], start


def _batch(args):
    failed = 0
    for line in sys.stdin:
        words = line.split("#")[0].split()
        if not words:
            continue
        try:
            kind, numbers, start = _batch_words(words)
            record = run(kind, numbers, start, args.check, args.dps)
        except (ValueError, ArithmeticError, ZeroDivisionError) as e:
            record = {"line": line.strip(), "error": str(e)}
            failed += 1
        print(json.dumps(record), flush=True)
    return 1 if failed else 0


def main(argv=None):
    args = _parser().parse_args(argv)
    if args.kind == "batch":
        return _batch(args)
    try:
        record = run(args.kind, args.numbers, args.start, args.check, args.dps)
    except (ValueError, ArithmeticError) as e:
        print(f"references.py: {e}", file=sys.stderr)
        return 2
    print(record["value"])
    if args.check:
        print(f"check {record['check']}  relative difference {record['check_rel_diff']:.2e}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
