#!/usr/bin/env python3
"""Rebuilds the dictionary from the shipped file's inputs and checks that
- component rows of their own (private use ids) come out the same: ids and strokes;
- the part coverage the builder prints per JLPT level matches the file:
  kanji, none, one and two-or-more parts exactly, and "complete" between what
  the stored stroke counts prove (a part used twice, as 木 in 林, counts once
  in the file) and the two-or-more count;
- at least 95 % of each level's kanji of two or more parts are complete.
usage: part_coverage.py <sorimo-dictgen> <schema> <npm dir> <jlpt words> <shipped dictionary>"""
import re
import sqlite3
import subprocess
import sys
import tempfile
import pathlib

builder, schema, npm, words, shipped = sys.argv[1:6]
with tempfile.TemporaryDirectory() as tmp:
    out = pathlib.Path(tmp) / "again.sqlite"
    printed = subprocess.run([builder, "--schema", schema, "--npm", npm, "--out", str(out), "--jlpt-words", words],
                             check=True, capture_output=True, text=True).stdout
    db = sqlite3.connect(out)
    db.execute("ATTACH ? AS shipped", (shipped,))
    q = lambda sql, *args: db.execute(sql, args).fetchone()[0]

    own = "SELECT k.id, (SELECT group_concat(path, '|') FROM (SELECT path FROM {0}item_strokes s " \
          "WHERE s.id_item = k.id ORDER BY ordinal)) FROM {0}kanjis k WHERE k.id >= 983040 ORDER BY k.id"
    again = db.execute(own.format("main.")).fetchall()
    before = db.execute(own.format("shipped.")).fetchall()
    if again != before:
        sys.exit(f"component rows differ between two builds of the same data: {len(again)} vs {len(before)} rows")
    print(f"{len(again)} component rows of their own, the same in both builds")

    failures = []
    lines = re.findall(r"N(\d): +(\d+) kanji: none +(\d+), one +(\d+); 2\+ parts +(\d+): complete +(\d+), partial +(\d+)",
                       printed)
    if len(lines) != 5:
        sys.exit("the builder printed no coverage table:\n" + printed)
    for level, all_, none, one, two, complete, partial in (map(int, l) for l in lines):
        base = ("FROM kanjis k WHERE k.jlpt_level = ? AND k.radical = 0 "
                "AND EXISTS (SELECT 1 FROM item_strokes s WHERE s.id_item = k.id)")
        parts = "(SELECT COUNT(*) FROM kanjis_composition c WHERE c.id_kanji1 = k.id)"
        strokes = "(SELECT COUNT(*) FROM item_strokes s WHERE s.id_item = k.id)"
        part_strokes = ("(SELECT COUNT(*) FROM kanjis_composition c JOIN item_strokes s ON s.id_item = c.id_kanji2 "
                        "WHERE c.id_kanji1 = k.id)")
        file = (q(f"SELECT COUNT(*) {base}", level), q(f"SELECT COUNT(*) {base} AND {parts} = 0", level),
                q(f"SELECT COUNT(*) {base} AND {parts} = 1", level), q(f"SELECT COUNT(*) {base} AND {parts} >= 2", level))
        proven = q(f"SELECT COUNT(*) {base} AND {parts} >= 2 AND {part_strokes} >= {strokes}", level)
        print(f"N{level}: printed {all_}/{none}/{one}/{two} complete {complete}; file {file[0]}/{file[1]}/{file[2]}/"
              f"{file[3]}, complete at least {proven}")
        if (all_, none, one, two) != file or not proven <= complete <= two or complete + partial != two:
            failures.append(f"N{level}: the printed figures do not match the file")
        if two and complete < 0.95 * two:
            failures.append(f"N{level}: {complete} of {two} kanji of two or more parts complete, below 95 %")
    if failures:
        sys.exit("\n".join(failures))
