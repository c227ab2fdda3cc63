#!/usr/bin/env python3
"""Summarises benchmark JSON files: median wall time in ms per benchmark, the
ratio of each question preparation to its scan, and the goals met or missed."""
import json
import pathlib
import sys

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

# preparation -> the bare scan of the same enabled set
PAIRS = {
    "hiragana (71)": ("BM_PrepareHiraganaReading", "BM_ScanHiraganaReading"),
    "N5 words": ("BM_PrepareN5Words", "BM_ScanN5Words"),
    "every word": ("BM_PrepareAllWords", "BM_ScanAllWords"),
    "every word, scored": ("BM_PrepareAllWordsScored", "BM_ScanAllWordsScored"),
    "30,000 words": ("BM_ScalePrepare/30000", "BM_ScaleScan/30000"),
    "100,000 words": ("BM_ScalePrepare/100000", "BM_ScaleScan/100000"),
    "200,000 words": ("BM_ScalePrepare/200000", "BM_ScaleScan/200000"),
}


def medians(folder):
    out, single = {}, {}
    for f in sorted(pathlib.Path(folder).glob("*.json")):
        for b in json.loads(f.read_text())["benchmarks"]:
            value = round(b["real_time"] * UNIT_MS[b["time_unit"]], 6)
            if b.get("aggregate_name") == "median":
                out[b["run_name"]] = value
            elif b.get("run_type", "iteration") == "iteration":
                single[b["run_name"]] = value
    # One repetition makes no aggregates: its one run stands for the median.
    for name, value in single.items():
        out.setdefault(name, value)
    return out


def main():
    folder, target = sys.argv[1], sys.argv[2]
    ms = medians(folder)
    ratios = {}
    for label, (prep, scan) in PAIRS.items():
        if prep in ms and scan in ms and ms[scan] > 0:
            ratios[label] = {"scan_ms": ms[scan], "prepare_ms": ms[prep], "ratio": round(ms[prep] / ms[scan], 2)}
    goals = []
    for label in ("hiragana (71)", "N5 words", "every word"):
        if label in ratios:
            goals.append((f"prepare <= 2x scan, {label}", ratios[label]["ratio"], "x", 2.0))
    for name, label, limit in (("BM_PrepareAllWords", "prepare, every word enabled", 10.0),
                               ("BM_MarkAnswer", "markAnswer", 0.5),
                               ("BM_SwapLastAnswer", "swapLastAnswer", 0.3),
                               ("BM_UpgradeWith100kAnswers/100000/iterations:3", "dictionary update, 100,000 answers", 5000.0),
                               ("BM_BackupOfTheRealFile/iterations:5", "backup of the real file", 1000.0),
                               ("BM_ProgressLoad100kAnswers", "progress screen load, 100,000 answers", 200.0),
                               ("BM_CheckStroke/level:2/wrong:0", "stroke check at Strict, accepted", 0.020),
                               ("BM_CheckStroke/level:2/wrong:1", "stroke check at Strict, rejected with its reason", 0.020)):
        if name in ms:
            goals.append((f"{label} <= {limit} ms", ms[name], " ms", limit))
    summary = {
        "median_ms": ms,
        "prepare_vs_scan": ratios,
        "goals": [{"goal": g, "value": v, "met": v <= limit} for g, v, _, limit in goals],
    }
    pathlib.Path(target).write_text(json.dumps(summary, indent=2, ensure_ascii=False) + "\n")

    print()
    print(f"{'enabled set':<16}{'scan ms':>10}{'prepare ms':>12}{'ratio':>8}")
    for label, r in ratios.items():
        print(f"{label:<16}{r['scan_ms']:>10.3f}{r['prepare_ms']:>12.3f}{r['ratio']:>7.2f}x")
    print()
    for name in ("BM_MarkAnswer", "BM_SwapLastAnswer", "BM_ScaleMarkAnswer/200000", "BM_ScaleSwapLastAnswer/200000",
                 "BM_PrepareKanjiComposition", "BM_SearchWordsWater", "BM_AcceptDrawnStroke", "BM_StrokeOrderFrame"):
        if name in ms:
            print(f"{name:<34}{ms[name]:>10.3f} ms")
    print()
    for g, v, unit, limit in goals:
        print(f"{'met   ' if v <= limit else 'MISSED'} {g}: {v:.3f}{unit}")
    print(f"\nEvery median: {target}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
