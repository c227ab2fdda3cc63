#!/usr/bin/env python3
"""Fails when a translation file is not finished or not up to date.

    check_translations.py <lupdate> <sources list> <i18n dir> [lupdate options...]

Each .ts file is copied to a scratch folder and brought up to date there by
lupdate from the sources; the copy must come out the same as the file (no
message new, gone or changed in the sources since). Then every message of
every file must be translated: no unfinished or vanished entry, no empty
translation, every plural form there, and each translation keeps the
placeholders of its source (%1..%9, %n, %Ln).
"""
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r"%L?n|%[1-9]")
# Plural forms Qt uses for each language (English has its file for them too).
FORMS = {"en": 2, "fr": 2, "es": 2, "de": 2}


def problems_in(path, lang, pluralonly):
    found = []
    root = ET.parse(path).getroot()
    for ctx in root.iter("context"):
        name = ctx.findtext("name")
        for m in ctx.iter("message"):
            src = m.findtext("source") or ""
            where = f"{os.path.basename(path)}: {name}: {src!r}"
            tr = m.find("translation")
            kind = tr.get("type") if tr is not None else "missing"
            if kind in ("unfinished", "vanished", "obsolete", "missing"):
                found.append(f"{where} is {kind}")
                continue
            numerus = m.get("numerus") == "yes"
            texts = [f.text or "" for f in tr.findall("numerusform")] if numerus else [tr.text or ""]
            if numerus and len(texts) != FORMS[lang]:
                found.append(f"{where} has {len(texts)} plural forms, not {FORMS[lang]}")
            wanted = sorted(set(PLACEHOLDER.findall(src)))
            for text in texts:
                if not text.strip():
                    found.append(f"{where} has an empty translation")
                    continue
                have = sorted(set(PLACEHOLDER.findall(text)))
                # A singular may say "one" instead of the number ("An item you had chosen ...").
                missing = [p for p in wanted if p not in have and not (numerus and p in ("%n", "%Ln"))]
                if missing:
                    found.append(f"{where}: {text!r} lacks {', '.join(missing)}")
            if pluralonly and not numerus:
                found.append(f"{where} is not a plural and belongs in no English file")
    return found


def main():
    lupdate, sources, folder, *options = sys.argv[1:]
    files = sorted(f for f in os.listdir(folder) if f.endswith(".ts"))
    if len(files) < 4:
        print(f"expected the English, French, Spanish and German files in {folder}, found {files}")
        return 1
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        for f in files:
            lang = f[len("sorimo_"):-len(".ts")]
            copy = os.path.join(scratch, f)
            shutil.copyfile(os.path.join(folder, f), copy)
            extra = ["-pluralonly"] if lang == "en" else []
            run = subprocess.run([lupdate, "-silent", *options, *extra, f"@{sources}", "-ts", copy],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                problems.append(f"lupdate failed on {f}: {run.stderr.strip()}")
                continue
            if not filecmp.cmp(copy, os.path.join(folder, f), shallow=False):
                diff = subprocess.run(["diff", "-u", os.path.join(folder, f), copy], capture_output=True, text=True).stdout
                problems.append(f"{f} is not up to date with the sources (run the update_translations target):\n"
                                + "\n".join(diff.splitlines()[:40]))
            problems += problems_in(copy, lang, lang == "en")
    for p in problems:
        print(p)
    print(f"{len(files)} files checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
