#!/usr/bin/env python3
"""Writes the NIST StRD one-way ANOVA sets as CSV files of raw data, and their certified values.

Usage: python3 convert.py [DAT_FOLDER]   (default: the copy python3-scipy ships)

Each set becomes SET.csv (CR LF, as spreadsheets write it). Most are in the long layout with a
header line (group label, value); SiRstv and SmLs02/04/06/08 are in the wide layout, one column
per treatment under a header of its number; SmLs01 is long without a header. certified.txt gets
one line per set: name, df between, SS between, MS between, F, df within, SS within, MS within,
copied digit for digit from the .dat file's certified values.
"""
import os
import sys

DEFAULT = "/usr/lib/python3/dist-packages/scipy/stats/tests/data/nist_anova"
SETS = ["AtmWtAg", "SiRstv"] + ["SmLs%02d" % i for i in range(1, 10)]
WIDE = {"SiRstv", "SmLs02", "SmLs04", "SmLs06", "SmLs08"}
NO_HEADER = {"SmLs01"}


def read_dat(path):
    lines = open(path, encoding="ascii").read().splitlines()
    between = within = None
    data = []
    in_data = False
    for line in lines:
        words = line.split()
        if line.startswith("Between"):
            between = words[-4:]
        elif line.startswith("Within"):
            within = words[-3:]
        elif line.startswith("Data:") and "Factor" not in line:
            in_data = True  # the header of the data lines ("Data:  Treatment   Response")
        elif in_data and len(words) == 2:
            data.append((words[0], words[1]))  # the value's text exactly as NIST prints it
    return between, within, data


def write_csv(path, name, data):
    groups = {}
    for label, value in data:
        groups.setdefault(label, []).append(value)
    rows = []
    if name in WIDE:
        labels = list(groups)
        rows.append(",".join(labels))
        for i in range(max(len(v) for v in groups.values())):
            rows.append(",".join(groups[g][i] if i < len(groups[g]) else "" for g in labels))
    else:
        if name not in NO_HEADER:
            rows.append("Treatment,Response")
        rows.extend("%s,%s" % pair for pair in data)
    with open(path, "w", newline="") as f:
        f.write("".join(row + "\r\n" for row in rows))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else DEFAULT
    here = os.path.dirname(os.path.abspath(__file__))
    certified = []
    for name in SETS:
        between, within, data = read_dat(os.path.join(folder, name + ".dat"))
        write_csv(os.path.join(here, name + ".csv"), name, data)
        certified.append(" ".join([name] + between + within))
    with open(os.path.join(here, "certified.txt"), "w") as f:
        f.write("# set df_between ss_between ms_between f df_within ss_within ms_within\n")
        f.write("\n".join(certified) + "\n")


if __name__ == "__main__":
    main()
