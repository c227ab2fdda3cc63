#!/usr/bin/env python3
"""Derives data/jlpt-words.tsv from the community JLPT vocabulary lists.

    tools/derive-jlpt-words.py <dir with n1.csv ... n5.csv> > data/jlpt-words.tsv

Run by hand when the lists change; the build reads only the derived file.
Columns: written form, reading, level (5 = N5 ... 1 = N1), meaning. Rows keep
their spellings as the lists give them ("a; b" for alternatives). Sorted by
level (N5 first), then written form, then reading; exact duplicates dropped.
"""
import csv
import sys
from pathlib import Path

HEADER = [
    "# JLPT levels (community lists): the unofficial JLPT vocabulary lists compiled by Jonathan Waller",
    "# (tanos.co.uk, CC BY), as converted by the jlpt-word-list project (MIT licence, (c) 2020 Jamie Sinclair,",
    "# (c) 2020 elzup). There has been no official JLPT list since 2010. See NOTICE and LICENSES/.",
    "# written\treading\tlevel\tmeaning",
]


def clean(text: str) -> str:
    return " ".join(text.replace("\t", " ").split())


def main() -> int:
    src = Path(sys.argv[1])
    rows = set()
    for level in range(5, 0, -1):
        with open(src / f"n{level}.csv", encoding="utf-8", newline="") as f:
            for r in csv.DictReader(f):
                written, reading = clean(r["expression"]), clean(r["reading"])
                if not written and not reading:
                    continue
                rows.add((-level, written, reading, clean(r.get("meaning", ""))))
    out = sys.stdout
    for line in HEADER:
        out.write(line + "\n")
    for neg, written, reading, meaning in sorted(rows):
        out.write(f"{written}\t{reading}\t{-neg}\t{meaning}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
