#!/usr/bin/env python3
"""Builds the dictionary from other source versions (without the JLPT word
lists) and checks that every word present in both builds keeps its id, and
that no id names a different word in the other build.
usage: ids_stable.py <sorimo-dictgen> <schema> <npm dir> <shipped dictionary>"""
import sqlite3
import subprocess
import sys
import tempfile
import pathlib

builder, schema, npm, shipped = sys.argv[1:5]
with tempfile.TemporaryDirectory() as tmp:
    other = pathlib.Path(tmp) / "other.sqlite"
    subprocess.run([builder, "--schema", schema, "--npm", npm, "--out", str(other), "--no-jlpt-words"],
                   check=True, stdout=subprocess.DEVNULL)
    db = sqlite3.connect(other)
    db.execute("ATTACH ? AS shipped", (shipped,))
    q = lambda sql: db.execute(sql).fetchone()[0]
    ids = lambda schema: "SELECT value FROM %s.dictionary_info WHERE key = 'build_id'" % schema
    both = q("SELECT COUNT(*) FROM words n JOIN shipped.words o ON o.item IS n.item AND o.reading IS n.reading")
    moved = q("SELECT COUNT(*) FROM words n JOIN shipped.words o ON o.item IS n.item AND o.reading IS n.reading "
              "WHERE o.id != n.id")
    reused = q("SELECT COUNT(*) FROM words n JOIN shipped.words o ON o.id = n.id "
               "WHERE o.item IS NOT n.item OR o.reading IS NOT n.reading")
    # Kanji ids are code points; a kanji may move between study row and component row with the sources.
    kanji_moved = q("SELECT COUNT(*) FROM kanjis n JOIN shipped.kanjis o ON o.id = n.id WHERE o.radical != n.radical")
    print(f"builds {q(ids('main'))} and {q(ids('shipped'))}: {both} words in both, {moved} with another id, "
          f"{reused} ids naming another word ({kanji_moved} kanji changed between study and component row)")
    if q(ids("main")) == q(ids("shipped")):
        sys.exit("the two builds have the same build id although their sources differ")
    # Component rows of their own: an id in both builds names the same strokes.
    strokes = "(SELECT group_concat(path, '|') FROM (SELECT path FROM {0}.item_strokes s WHERE s.id_item = k.id " \
              "ORDER BY ordinal))"
    components = q("SELECT COUNT(*) FROM main.kanjis k WHERE k.id >= 983040")
    same = q("SELECT COUNT(*) FROM main.kanjis k JOIN shipped.kanjis o ON o.id = k.id WHERE k.id >= 983040")
    changed = q(f"SELECT COUNT(*) FROM main.kanjis k JOIN shipped.kanjis o ON o.id = k.id WHERE k.id >= 983040 "
                f"AND {strokes.format('main')} IS NOT (SELECT group_concat(path, '|') FROM (SELECT path FROM "
                f"shipped.item_strokes s WHERE s.id_item = o.id ORDER BY ordinal))")
    print(f"component rows of their own: {components}, {same} with an id of the other build, {changed} of them "
          f"with other strokes")
    if changed:
        sys.exit("a component id names other strokes in the other build")
    if both < 20000 or moved or reused:
        sys.exit("word ids are not stable across builds")
