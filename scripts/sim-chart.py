#!/usr/bin/env python3
"""Draws the simulation's chart as plain SVG (no plotting package needed): for
each learner, the items known (true recall at least 0.9 at the day's end) over
the days for the three schedulers, and the per-question cost of spaced review."""
import csv
import pathlib
import sys

folder = pathlib.Path(sys.argv[1])
learners = ("fsrs", "exponential", "actr")
schedulers = (("adaptive", "#d9822b", "adaptive weighting"), ("spaced", "#3a57b8", "spaced review"),
              ("uniform", "#999999", "uniform random"))


def read(name):
    path = folder / name
    return list(csv.DictReader(open(path))) if path.exists() else []


W, H, M = 900, 330, 60


def panel(y0, title, series, ymax, ylabel, xmax):
    out = [f'<text x="{M}" y="{y0 - 12}" font-size="15" font-weight="bold">{title}</text>',
           f'<rect x="{M}" y="{y0}" width="{W - 2 * M}" height="{H - 2 * M}" fill="none" stroke="#999"/>']
    for i in range(5):
        v = ymax * i / 4
        y = y0 + (H - 2 * M) * (1 - i / 4)
        label = f'{v:.0f}' if ymax >= 20 else f'{v:.2g}'  # sub-millisecond costs keep their digits
        out.append(f'<text x="{M - 8}" y="{y + 4}" font-size="11" text-anchor="end">{label}</text>')
        out.append(f'<line x1="{M}" x2="{W - M}" y1="{y}" y2="{y}" stroke="#eee"/>')
    for d in range(0, int(xmax) + 1, max(1, int(xmax) // 6)):
        x = M + (W - 2 * M) * d / xmax
        out.append(f'<text x="{x}" y="{y0 + H - 2 * M + 16}" font-size="11" text-anchor="middle">{d}</text>')
    out.append(f'<text x="{W / 2}" y="{y0 + H - 2 * M + 34}" font-size="12" text-anchor="middle">day</text>')
    out.append(f'<text x="16" y="{y0 + (H - 2 * M) / 2}" font-size="12" '
               f'transform="rotate(-90 16 {y0 + (H - 2 * M) / 2})" text-anchor="middle">{ylabel}</text>')
    for n, (label, colour, pts) in enumerate(series):
        path = " ".join(f"{M + (W - 2 * M) * x / xmax:.1f},{y0 + (H - 2 * M) * (1 - min(y, ymax) / ymax):.1f}"
                        for x, y in pts)
        out.append(f'<polyline points="{path}" fill="none" stroke="{colour}" stroke-width="2"/>')
        out.append(f'<rect x="{M + 12}" y="{y0 + 10 + 18 * n}" width="12" height="12" fill="{colour}"/>')
        out.append(f'<text x="{M + 30}" y="{y0 + 21 + 18 * n}" font-size="12">{label}</text>')
    return out


parts, y = [], 40
for learner in learners:
    series, days, top = [], 1, 10
    for scheduler, colour, label in schedulers:
        rows = read(f"recall-{learner}-{scheduler}.csv")
        if not rows:
            continue
        pts = [(int(r["day"]), float(r["known"])) for r in rows]
        days = max(days, pts[-1][0])
        top = max([top] + [p[1] for p in pts])
        series.append((label, colour, pts))
    if series:
        parts += panel(y, f"Items known, {learner} learner", series, top * 1.1, "items known", days)
        y += H
soak = read("soak-fsrs-spaced.csv")
if soak:
    days = int(soak[-1]["day"])
    cost_max = max([float(r["prepare_p50_ms"]) for r in soak] + [float(r["mark_p50_ms"]) for r in soak] + [0.1]) * 1.2
    parts += panel(y, "Per-question cost of spaced review, fsrs learner (p50, ms)", [
        ("prepareQuestion", "#3a57b8", [(int(r["day"]), float(r["prepare_p50_ms"])) for r in soak]),
        ("markAnswer", "#2b9d5b", [(int(r["day"]), float(r["mark_p50_ms"])) for r in soak])],
        cost_max, "ms", days)
    y += H
svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{y + 20}" font-family="sans-serif">',
       '<rect width="100%" height="100%" fill="white"/>'] + parts + ["</svg>"]
(folder / "sim.svg").write_text("\n".join(svg) + "\n")
