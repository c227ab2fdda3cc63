#!/usr/bin/env python3
"""Times the real program on long histories: the 100k, 1M and 3M answer files
made once by sorimo-history, the command-line update and import, and the app
under a virtual display (the times it logs with SORIMO_TIMING). Writes
build-bench/scale-summary.json and prints the figures beside the goals.
Run through scripts/bench.sh --scale, which builds what this needs."""
import hashlib
import json
import os
import pathlib
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
BENCH = ROOT / "build-bench"
APP = BENCH / "bin" / "sorimo"
HISTORY = BENCH / "bin" / "sorimo-history"
SHIPPED = BENCH / "share" / "sorimo" / "sorimo.sqlite"
FILES = BENCH / "scale"
# answers -> (days, answers per day): ten years for the large files
SIZES = {100_000: (365, 274), 1_000_000: (3650, 274), 3_000_000: (3650, 822)}
REPEAT = int(os.environ.get("SORIMO_SCALE_REPEAT", "3"))
# Where the main menu's and the vocabulary menu's rows are in a first start's
# window (1400 x 950 screen): the window opens centred at its phone size.
VOCABULARY, PROGRESS = (700, 442), (700, 540)
WORD_QUIZZES = [(600, y) for y in (112, 158, 204, 250, 296)]
GOALS_1M = {"start_ms": 400, "first_question_ms": 300, "progress_ms": 200, "update_ms": 5000,
            "import_ms": 5000, "backup_ms": 1000}


def build_id(path):
    """The dictionary's build and its schema: a generated file is made again when either changed."""
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        build = db.execute("SELECT value FROM dictionary_info WHERE key = 'build_id'").fetchone()[0]
        schema = db.execute("SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY name)")
        return build + " " + hashlib.sha256(schema.fetchone()[0].encode()).hexdigest()[:16]
    finally:
        db.close()


def history_file(answers):
    """The generated file for a size, made again when the dictionary changed."""
    FILES.mkdir(parents=True, exist_ok=True)
    path = FILES / f"history-{answers}.sqlite"
    stamp = path.with_suffix(".build")
    if path.exists() and stamp.exists() and stamp.read_text() == build_id(SHIPPED):
        return path
    days, per_day = SIZES[answers]
    work = path.with_suffix(".partial")
    shutil.copyfile(SHIPPED, work)
    print(f"Making {path.name} ({days} days, {per_day} answers a day)...", flush=True)
    subprocess.run([HISTORY, work, str(days), str(per_day)], check=True)
    work.replace(path)
    stamp.write_text(build_id(SHIPPED))
    return path


def user_dir(source=None):
    """A data and a config folder as a user's, with `source` as the data file."""
    d = pathlib.Path(tempfile.mkdtemp(prefix="sorimo-scale-"))
    (d / "data" / "Sorimo").mkdir(parents=True)
    (d / "config").mkdir()
    if source:
        shutil.copyfile(source, d / "data" / "Sorimo" / "sorimo.sqlite")
    return d


def env_for(d, **extra):
    env = dict(os.environ, XDG_DATA_HOME=str(d / "data"), XDG_CONFIG_HOME=str(d / "config"),
               SORIMO_TIMING="1", **extra)
    env.pop("QT_QPA_PLATFORM", None)
    return env


def timed(cmd, env):
    start = time.monotonic()
    r = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"{' '.join(map(str, cmd))} failed:\n{r.stdout}{r.stderr}")
    return (time.monotonic() - start) * 1000, r.stdout + r.stderr


def command_line(path):
    updates, imports, merges = [], [], []
    for _ in range(REPEAT):
        d = user_dir(path)
        db = d / "data" / "Sorimo" / "sorimo.sqlite"
        # As an older build left it (closed: an open connection keeps the update out).
        c = sqlite3.connect(db)
        c.execute("UPDATE dictionary_info SET value = 'an-older-build' WHERE key = 'build_id'")
        c.commit()
        c.close()
        ms, out = timed([APP, "--info"], env_for(d))
        if "answers carried over" not in out:
            sys.exit(f"the update did not run:\n{out}")
        updates.append(ms)
        exported = d / "progress.sorimo"
        timed([APP, "--export", exported], env_for(d))
        # Into a fresh data file (a new computer), and into the same history again.
        fresh = user_dir()
        imports.append(timed([APP, "--import", exported], env_for(fresh))[0])
        merges.append(timed([APP, "--import", exported], env_for(d))[0])
        shutil.rmtree(fresh)
        shutil.rmtree(d)
    return statistics.median(updates), statistics.median(imports), statistics.median(merges)


class App:
    """The app on a copy of `path` under the virtual display, its log read as it runs."""

    def __init__(self, path, display):
        self.dir = user_dir(path)
        self.log = self.dir / "log"
        self.proc = subprocess.Popen([APP], env=env_for(self.dir, DISPLAY=display), stdout=subprocess.DEVNULL,
                                     stderr=open(self.log, "w"))
        self.display = display

    def wait(self, prefix, timeout=60):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for line in self.log.read_text(errors="replace").splitlines():
                if line.startswith(prefix):
                    return line
            if self.proc.poll() is not None:
                sys.exit(f"the app ended:\n{self.log.read_text()}")
            time.sleep(0.05)
        sys.exit(f"no '{prefix}' in the app's log within {timeout} s:\n{self.log.read_text()}")

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"],
                       env=dict(os.environ, DISPLAY=self.display), check=True)

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.dir)


def number(line, after):
    return int(line.split(after, 1)[1].split()[0])


def in_the_app(path, display):
    starts, progress, firsts, backups, sizes = [], [], [], [], []
    for _ in range(REPEAT):
        # The first start of a day: the day's backup follows a few seconds later.
        app = App(path, display)
        starts.append(number(app.wait("Start: "), "Start: "))
        time.sleep(0.3)
        app.click(*PROGRESS)
        progress.append(number(app.wait("Progress screen: "), "Progress screen: "))
        backup = app.wait("Daily backup: ", 120)
        backups.append(number(backup, "Daily backup: "))
        sizes.append(int(backup.split(", ")[1].split()[0]))
        app.close()
        slowest = 0
        for quiz in WORD_QUIZZES:
            app = App(path, display)
            starts.append(number(app.wait("Start: "), "Start: "))
            time.sleep(0.3)
            app.click(*VOCABULARY)
            time.sleep(0.8)  # the push's transition
            app.click(*quiz)
            slowest = max(slowest, number(app.wait("First question: "), "First question: "))
            app.close()
        firsts.append(slowest)
    return (statistics.median(starts), statistics.median(progress), statistics.median(firsts),
            statistics.median(backups), statistics.median(sizes))


def main():
    display = os.environ.get("SORIMO_SCALE_DISPLAY", ":97")
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1400x950x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    summary = {}
    try:
        for answers in SIZES:
            path = history_file(answers)
            print(f"Timing {answers:,} answers ({path.stat().st_size / 1e6:.0f} MB)...", flush=True)
            update, imported, merged = command_line(path)
            start, progress, first, backup, size = in_the_app(path, display)
            summary[str(answers)] = {
                "start_ms": round(start), "progress_ms": round(progress), "first_question_ms": round(first),
                "update_ms": round(update), "backup_ms": round(backup), "import_ms": round(imported),
                "import_merge_ms": round(merged), "backup_bytes": int(size),
                "file_bytes": path.stat().st_size}
    finally:
        xvfb.terminate()
    out = BENCH / "scale-summary.json"
    out.write_text(json.dumps(summary, indent=2) + "\n")
    print(f"\nWrote {out} (medians of {REPEAT}; first question: the slowest word quiz of each round)")
    names = ["start_ms", "progress_ms", "first_question_ms", "update_ms", "import_ms", "import_merge_ms",
             "backup_ms", "backup_bytes"]
    print(f"{'answers':>10} " + " ".join(f"{n:>17}" for n in names))
    one = summary.get("1000000", {})
    for answers, row in summary.items():
        cells = []
        for n in names:
            mark = ""
            goal = GOALS_1M.get(n)
            if goal and answers == "1000000":
                mark = " ok" if row[n] <= goal else " MISS"
            elif goal and answers == "3000000" and one:
                mark = " ok" if row[n] <= 2 * max(one[n], 1) else " MISS"
            cells.append(f"{row[n]:>14}{mark:>3}" if n != "backup_bytes" else f"{row[n] / 1e6:>14.1f} MB")
        print(f"{answers:>10} " + " ".join(f"{c:>17}" for c in cells))
    if one:
        print(f"Kept backups at 1M answers (7 daily, 4 weekly, 3 before updates, at most): "
              f"{14 * one['backup_bytes'] / 1e6:.0f} MB")
    print("Goals at 1M: " + ", ".join(f"{k} <= {v}" for k, v in GOALS_1M.items()) + "; at 3M within 2x of 1M.")


if __name__ == "__main__":
    main()
