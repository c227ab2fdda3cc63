#!/usr/bin/env python3
"""Measures a built dictionary's word content against its sources, for
before/after comparisons of the builder's rules.
usage: dictionary-rates.py [-v] <sorimo.sqlite> [edict (EUC-JP)] [jlpt-words.tsv]
(-v lists the kana-only list rows counted)
Prints:
- homographs: words whose (spelling, reading) has several EDICT lines, one of
  them common (P), stored with glosses not from that line;
- first sense: words whose stored English lacks every gloss of the first
  non-marginal sense of their EDICT line (a later sense shown instead);
- kana-only list rows whose words of that reading and level share no meaning
  word with the list;
- German glosses split inside a relative clause;
- N5 words beyond rank 10,000 and the N5 median rank per part of speech."""
import re
import sqlite3
import statistics
import sys

verbose = "-v" in sys.argv
if verbose:
    sys.argv.remove("-v")
db_path = sys.argv[1]
edict_path = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/edict/edict"
lists_path = sys.argv[3] if len(sys.argv) > 3 else "data/jlpt-words.tsv"
db = sqlite3.connect(db_path)
words = db.execute("SELECT item, reading, meanings_en, meanings_de, jlpt_level, freq, expr FROM words").fetchall()
by_pair = {(w[0], w[1]): w for w in words}

MARGINAL = {"vulg", "derog", "sl", "arch", "obs", "rare", "X", "obsc"}
lines = {}
with open(edict_path, encoding="euc_jp", errors="replace") as f:
    next(f)
    for line in f:
        head, _, body = line.partition(" /")
        m = re.match(r"(\S+)(?: \[(\S+)\])?", head)
        if not m:
            continue
        spelling, reading = m.group(1), m.group(2) or m.group(1)
        fields = [x for x in body.strip().strip("/").split("/") if x]
        senses, current, marginal = [], [], False
        for field in fields:
            if field == "(P)" or field.startswith("EntL"):
                continue
            tags = re.findall(r"^\s*\(([^)]*)\)", field)
            new = re.match(r"^(\([^)]*\)\s*)*\((\d+)\)", field) is not None
            if new and current:
                senses.append((current, marginal))
                current, marginal = [], False
            for t in re.findall(r"\(([^)]*)\)", field.split(")")[0] + ")" if field.startswith("(") else ""):
                if set(t.split(",")) & MARGINAL:
                    marginal = True
            gloss = re.sub(r"^(\s*\([^)]*\)\s*)+", "", field)
            gloss = re.sub(r"\([a-z]{3}:[^)]*\)", "", gloss).strip()  # the source language's note, as stored
            if gloss:
                current.append(gloss)
        if current:
            senses.append((current, marginal))
        lines.setdefault((spelling, reading), []).append(("(P)" in fields, senses))

wrong_homograph = homograph_words = 0
later_sense = with_line = 0
for (item, reading), (_, _, en, _, _, _, _) in by_pair.items():
    cands = lines.get((item, reading))
    if not cands or not en:
        continue
    # Compared without any parenthesised note: "(not) at all" is "at all" on both sides.
    bare = lambda g: re.sub(r"\s+", " ", re.sub(r"\([^)]*\)", "", g)).strip()
    stored = {bare(g) for g in en.split("_")}
    common = [c for c in cands if c[0]]
    if len(cands) > 1 and len(common) == 1:
        homograph_words += 1
        if not any(bare(g) in stored for s, _ in common[0][1] for g in s):
            wrong_homograph += 1
    line = common[0] if common else cands[0]
    core = next((s for s, marginal in line[1] if not marginal), None)
    if core:
        with_line += 1
        if not any(bare(g) in stored for g in core):
            later_sense += 1
print(f"homographs: {wrong_homograph} of {homograph_words} words with one common line among several take another")
print(f"first sense: {later_sense} of {with_line} words ({100.0 * later_sense / max(with_line, 1):.1f} %) "
      f"show none of their first sense's glosses")

def content(text):
    return {w for w in re.findall(r"[a-z]+", (text or "").lower()) if w not in {"a", "an", "the", "to", "of"}}

kana_rows = bad_rows = 0
with open(lists_path, encoding="utf-8") as f:
    for line in f:
        if line.startswith("#"):
            continue
        cells = line.rstrip("\n").split("\t")
        if len(cells) < 4 or cells[0] != cells[1] or re.search(r"[\u4e00-\u9fff]", cells[0]):
            continue
        kana_rows += 1
        level, meaning = int(cells[2]), content(cells[3])
        # Each alternative of the cell ("けれど; けれども"), without study markers
        # ("～など", "パート (タイム)", "コピーする" as its noun).
        readings = set()
        for alt in cells[1].split("; "):
            alt = re.sub(r"[(（][^)）]*[)）]", "", alt).replace("～", "").replace("〜", "").strip()
            readings |= {alt, alt[:-2] if alt.endswith("する") and len(alt) > 2 else alt}
        matches = [w for w in words if w[1] in readings and w[4] >= level]
        if not any(meaning & content(w[2]) for w in matches):
            bad_rows += 1
            if verbose:
                print("  ", cells[1], "|", cells[3], "|", [(w[0], w[2][:30]) for w in matches][:2])
print(f"kana-only list rows: {bad_rows} of {kana_rows} have no word of their reading and level sharing a meaning word")

PRONOUNS = {"der", "die", "das", "dem", "den", "deren", "dessen", "welcher", "welche", "welches", "welchem", "welchen"}
split_clause = 0
for w in words:
    for g in (w[3] or "").split("_"):
        parts = g.split()
        if len(parts) >= 2 and parts[0] in PRONOUNS and parts[-1][:1].islower() and not parts[-1].endswith("en"):
            split_clause += 1
            break
print(f"German: {split_clause} words with a gloss that is a cut-off relative clause")

n5 = [(w[6], w[5]) for w in words if w[4] == 5]
ranks = [f for _, f in n5]
print(f"N5 words: {len(n5)}, median rank {int(statistics.median(ranks))}, beyond 10,000: {sum(f > 10000 for f in ranks)}")
by_pos = {}
for pos, f in n5:
    by_pos.setdefault(pos, []).append(f)
for pos, v in sorted(by_pos.items(), key=lambda kv: -len(kv[1]))[:6]:
    print(f"  {pos:14s} {len(v):4d} median {int(statistics.median(v)):6d}")
