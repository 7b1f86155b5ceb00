#!/usr/bin/python3
"""The accuracy and cost of regwfq's critical values against independent references.

Runs the built `regwfq-cli --q R NU --alpha PCT --digits 21` (and `--f`) on every point of
tests/distributions/reference/critical_value_references.json (30-digit values made by
tools/reference/, independent of the C++ code), and prints the tables of docs/numerics.md:
the largest relative error by region of the domain, every point with its error and the CPU time
of the look-up (process start-up included), and monotone scans along each argument.

Usage:  tools/accuracy.py [--cli PATH] [--references FILE] [--no-scans]

  --cli PATH         regwfq-cli to measure (default build/app/regwfq-cli)
  --references FILE  the reference table (JSON lines: kind, args [r or df1, nu or df2, alpha as
                     a fraction], value)
  --no-scans         leave out the monotone scans (a few hundred look-ups)

Needs only Python 3 (decimal for the 30-digit comparisons).
"""
import argparse
import decimal
import json
import os
import resource
import subprocess
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
decimal.getcontext().prec = 40
D = decimal.Decimal


def percent(alpha):
    """The level as regwfq-cli takes it, in percent, exactly: 1.1e-5 -> 0.0011."""
    text = format(D(alpha) * 100, "f")
    return text.rstrip("0").rstrip(".") if "." in text else text


def cpu_of_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def look_up(cli, kind, a, b, alpha):
    """(value as Decimal, CPU seconds) of one regwfq-cli look-up, or (error text, seconds)."""
    start = cpu_of_children()
    proc = subprocess.run([cli, "--" + kind, str(a), str(b), "--alpha", percent(alpha),
                           "--digits", "21"], capture_output=True, text=True)
    seconds = cpu_of_children() - start
    if proc.returncode != 0:
        return proc.stderr.strip() or f"exit {proc.returncode}", seconds
    return D(proc.stdout.strip()), seconds


def region(kind, a, b, alpha):
    alpha = float(alpha)
    tail = "alpha <= 1e-12 %" if alpha <= 1e-14 else ("alpha >= 50 %" if alpha >= 0.5 else "between")
    if kind == "q":
        size = "r = 2" if a == 2 else ("r >= 1000" if a >= 1000 else "2 < r < 1000")
        dof = "nu <= 2" if b <= 2 else ("nu >= 1e7" if b >= 10**7 else "2 < nu < 1e7")
        return f"q: {size}, {dof}, {tail}"
    dof = "df1 or df2 = 1" if min(a, b) == 1 else ("a df >= 1e7" if max(a, b) >= 10**7 else "others")
    return f"F: {dof}, {tail}"


def table(header, rows):
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---" for _ in header) + "|")
    for row in rows:
        print("| " + " | ".join(str(c) for c in row) + " |")
    print()


def load(path):
    """The reference points as dicts with kind, a, b, alpha (a fraction, as text) and value: a
    JSON array, or JSON lines as an unfinished run of the generator leaves them."""
    with open(path) as f:
        text = f.read()
    items = json.loads(text) if text.lstrip().startswith("[") else [
        json.loads(line) for line in text.splitlines() if line.strip()]
    points = []
    for item in items:
        if "args" in item:
            a, b, alpha = item["args"]
        else:
            a = item["r"] if item["kind"] == "q" else item["df1"]
            b = item["nu"] if item["kind"] == "q" else item["df2"]
            alpha = item["alpha"]
        points.append({"kind": item["kind"], "a": int(a), "b": int(b), "alpha": str(alpha),
                       "value": item["value"]})
    return points


def measure(cli, references):
    results = []
    for ref in references:
        a, b, alpha = ref["a"], ref["b"], ref["alpha"]
        value, seconds = look_up(cli, ref["kind"], a, b, alpha)
        truth = D(ref["value"])
        rel = (value - truth) / truth if isinstance(value, D) else None
        results.append((ref["kind"], a, b, alpha, value, truth, rel, seconds))
    return results


def print_accuracy(results):
    by_region = {}
    for kind, a, b, alpha, value, truth, rel, seconds in results:
        key = region(kind, a, b, alpha)
        worst = by_region.setdefault(key, [0, 0, 0.0])
        worst[0] += 1
        if rel is None:
            worst[1] += 1
        else:
            worst[2] = max(worst[2], abs(float(rel)))
    print("Largest relative error by region of the domain\n")
    table(["region", "points", "failed", "largest |relative error|"],
          [[k, v[0], v[1], f"{v[2]:.1e}"] for k, v in sorted(by_region.items())])
    print("Every point (regwfq at 21 digits; CPU time of the whole look-up, start-up included)\n")
    rows = []
    for kind, a, b, alpha, value, truth, rel, seconds in results:
        shown = value if isinstance(value, D) else f"error: {value}"
        rows.append([kind, a, b, percent(alpha), shown, f"{truth:.21g}",
                     "-" if rel is None else f"{float(rel):.1e}", f"{seconds * 1e3:.1f} ms"])
    table(["", "r / df1", "nu / df2", "alpha %", "regwfq", "reference", "relative error", "CPU"],
          rows)
    errors = [abs(float(r[6])) for r in results if r[6] is not None]
    times = sorted(r[7] for r in results if r[0] == "q")
    print(f"{len(results)} points, {sum(r[6] is None for r in results)} failed; largest relative "
          f"error {max(errors):.1e}; studentized range look-ups: median "
          f"{times[len(times) // 2] * 1e3:.1f} ms, largest {times[-1] * 1e3:.1f} ms of CPU\n")


# Monotone scans: each line of look-ups must move one way (or stay).
SCANS = [
    ("q", "alpha", [(20, 7, f"{10 ** (-20 + k / 2) * 0.9999:.6e}") for k in range(1, 41)], -1),
    ("q", "nu near 2^31", [(10, 2147483647 - k, "0.05") for k in range(12)], +1),
    ("q", "nu near the small ones", [(100, nu, "1e-5") for nu in range(1, 41)], -1),
    ("q", "r", [(r, 20, "1e-12") for r in range(9990, 10001)], +1),
    ("f", "df2 near 2^31", [(3, 2147483647 - k, "0.05") for k in range(12)], +1),
    ("f", "alpha", [(1, 1, f"{10 ** (-20 + k / 2):.6e}") for k in range(40)], -1),
]


def print_scans(cli):
    print("Monotone scans (each look-up compared with the one before at 21 digits)\n")
    rows = []
    for kind, what, points, direction in SCANS:
        values = [look_up(cli, kind, a, b, alpha)[0] for a, b, alpha in points]
        failed = sum(1 for x in values if not isinstance(x, D))
        bad = sum(1 for x, y in zip(values, values[1:])
                  if isinstance(x, D) and isinstance(y, D) and (y - x) * direction < 0)
        expect = "rises" if direction > 0 else "falls"
        rows.append([kind, what, len(points), f"{expect} along the list", failed, bad])
    table(["", "along", "look-ups", "expected", "failed", "reversals"], rows)


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--cli", default=os.path.join(REPO, "build", "app", "regwfq-cli"))
    ap.add_argument("--references", default=os.path.join(
        REPO, "tests", "distributions", "reference", "critical_value_references.json"))
    ap.add_argument("--no-scans", action="store_true")
    args = ap.parse_args()
    print_accuracy(measure(args.cli, load(args.references)))
    if not args.no_scans:
        print_scans(args.cli)


if __name__ == "__main__":
    main()
