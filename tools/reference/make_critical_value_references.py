#!/usr/bin/python3
"""Writes tests/distributions/reference/critical_value_references.json: 30-digit critical values
of the studentized range (kind "q": r, nu, alpha, value = the q with P(Q > q) = alpha) and of the
F distribution (kind "f": df1, df2, alpha, value = the x with P(F > x) = alpha), alpha a fraction,
over the accepted domain with its edges and corners.

Run from anywhere (the F points take seconds each, a studentized range point from minutes to far
longer of one core at 36 digits, so the whole table is a long run; --check N also recomputes every N-th point on
finer panels with 14 more digits and prints the largest relative difference):

    nice /usr/bin/python3 tools/reference/make_critical_value_references.py [--check N]

Finished points are kept in a .partial file beside the output, so an interrupted run resumes;
--written-so-far writes the table of the points finished so far, and a later run computes only
the points that table lacks.
"""
import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import references  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "tests", "distributions", "reference",
                   "critical_value_references.json")

R = [2, 3, 5, 10, 20, 100, 1000, 10000]
NU = [1, 2, 3, 5, 10, 20, 120, 1000, 100000, 10000000, 2147483647]
ALPHA = ["1e-20", "1e-12", "1e-7", "1.1e-5", "1e-5", "1e-3", "0.05", "0.5", "0.9", "0.999999"]
DF = [1, 2, 3, 5, 10, 30, 120, 1000, 100000, 10000000, 2147483647]
BIG = 2147483647


def q_points():
    corners = [(r, nu, a) for r in (2, 10000) for nu in (1, BIG) for a in ("1e-20", "0.999999")]
    named = [(10000, 1, "1.1e-5"), (10000, 2, "1.1e-5"), (5000, 2, "1.1e-5"),
             (10000, BIG, "1.1e-5"), (10000, 2, "0.5"), (1000, 1, "1e-3"), (3, 3, "0.05"),
             (1000, 2, "1e-5"), (1000, 2, "1.1e-5"), (10000, 1, "1e-5")]
    # A spread over the rest: the three lists walked with steps coprime to their lengths.
    spread = [(R[i % 8], NU[(3 * i + 1) % 11], ALPHA[(7 * i + 2) % 10]) for i in range(44)]
    return _unique(corners + named + spread)


def f_points():
    corners = [(d1, d2, a) for d1 in (1, BIG) for d2 in (1, BIG) for a in ("1e-20", "0.999999")]
    named = [(1, 1, "0.999999"), (1, 10, "0.99999"), (1, 1, "0.99999"),
             (2, 2147483635, "9.9e-5"), (2, 2147483635, "1e-5"), (1, 1, "0.05"),
             (2, BIG, "1e-20"), (BIG, 2, "0.05")]
    spread = [(DF[i % 11], DF[(5 * i + 3) % 11], ALPHA[(3 * i + 1) % 10]) for i in range(48)]
    return _unique(corners + named + spread)


def _unique(points):
    seen, out = set(), []
    for p in points:
        if p not in seen:
            seen.add(p)
            out.append(p)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", type=int, default=0, help="check every N-th point")
    parser.add_argument("--out", default=OUT)
    parser.add_argument("--written-so-far", action="store_true",
                        help="write the table of the points finished so far and stop")
    parser.add_argument("--part", default="0/1",
                        help="K/N: compute only every N-th point from the K-th (for N runs "
                             "side by side); the run without it writes the table")
    args = parser.parse_args()
    partial = args.out + ".partial"
    done = {}
    if os.path.exists(args.out):  # a table written so far: its points need not be redone
        with open(args.out) as fh:
            for t in json.load(fh):
                a, b = (t["r"], t["nu"]) if t["kind"] == "q" else (t["df1"], t["df2"])
                alpha = next(x for x in ALPHA + ["0.99999", "9.9e-5"] if float(x) == t["alpha"])
                done[(t["kind"], str(a), str(b), alpha)] = {"value": t["value"]}
    if os.path.exists(partial):
        with open(partial) as fh:
            for line in fh:
                rec = json.loads(line)
                done[(rec["kind"], *rec["args"])] = rec
    jobs = [("f", p) for p in f_points()] + [("q", p) for p in q_points()]
    part, parts = (int(x) for x in args.part.split("/"))
    worst, began = 0.0, time.time()
    with open(partial, "a") as fh:
        for n, (kind, (a, b, alpha)) in enumerate(jobs):
            key = (kind, str(a), str(b), alpha)
            if key not in done and n % parts == part:
                if args.written_so_far:
                    continue
                check = bool(args.check) and n % args.check == 0
                try:
                    rec = references.run(kind, [str(a), str(b), alpha], check=check)
                except (ArithmeticError, ValueError, ZeroDivisionError) as e:
                    print(f"FAILED {kind} {a} {b} {alpha}: {e!r}", file=sys.stderr, flush=True)
                    continue
                fh.write(json.dumps(rec) + "\n")
                fh.flush()
                done[key] = rec
                print(f"{kind} {a} {b} {alpha} {rec['value']} {rec['seconds']}s"
                      + (f" check {rec['check_rel_diff']:.2e}" if check else ""),
                      file=sys.stderr, flush=True)
            if key in done:
                worst = max(worst, done[key].get("check_rel_diff", 0.0))
    missing = [j for j in jobs if (j[0], str(j[1][0]), str(j[1][1]), j[1][2]) not in done]
    if missing and parts > 1:
        return
    if args.written_so_far:
        jobs = [j for j in jobs if j not in missing]
        missing = []
    if missing:
        sys.exit(f"{len(missing)} points failed; the table is not written")
    table = []
    for kind, (a, b, alpha) in jobs:
        rec = done[(kind, str(a), str(b), alpha)]
        names = ("r", "nu") if kind == "q" else ("df1", "df2")
        table.append({"kind": kind, names[0]: a, names[1]: b, "alpha": float(alpha),
                      "value": rec["value"]})
    with open(args.out, "w") as fh:
        fh.write("[\n" + ",\n".join(json.dumps(t) for t in table) + "\n]\n")
    if not args.written_so_far:
        os.remove(partial)
    print(f"{len(table)} points in {time.time() - began:.0f} s; largest check difference "
          f"{worst:.2e}", file=sys.stderr)


if __name__ == "__main__":
    main()
