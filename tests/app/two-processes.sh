#!/usr/bin/env bash
# Two real Sorimo processes on one data file, end to end: the app in a window
# and a command-line task beside it, two app starts, two command-line tasks
# with a dictionary update pending, and command-line tasks on a damaged file,
# a read-only folder and a full disk. Nothing is lost, every refusal says why.
#   two-processes.sh <build-dir>      (run under xvfb-run for a real display)
set -euo pipefail
build=$(cd "$1" && pwd)
app="$build/bin/sorimo"
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done; exit 1; }

export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export ASAN_OPTIONS=detect_leaks=0
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# A real window when a display is there (xvfb-run), else the offscreen platform.
if [ -n "${DISPLAY:-}" ]; then unset QT_QPA_PLATFORM; else export QT_QPA_PLATFORM=offscreen; fi
data="$XDG_DATA_HOME/Sorimo/sorimo.sqlite"

sql() { python3 - "$data" "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], timeout=10)
rows = db.execute(sys.argv[2]).fetchall()
db.commit()
print(rows[0][0] if rows else "")
PY
}
# Until `sorimo.sqlite.lock` is held by the process labelled $1 ("app").
wait_for_holder() {
  for _ in $(seq 1 300); do
    if ! flock -n "$data.lock" true 2>/dev/null && grep -qx "$1" <(sed -n 2p "$data.lock" 2>/dev/null); then return 0; fi
    sleep 0.1
  done
  fail "no process labelled $1 took the data file"
}
answers() { sql "SELECT COUNT(*) FROM session_items"; }

# A first start by a command-line task, then some progress and an export of it.
"$app" --info >"$work/info.log"
sql "INSERT INTO sessions (id, item_type, test_types, start_time, end_time) VALUES (1, 1, '1', 1700000000, 1700000600)" >/dev/null
for i in 0 1 2 3 4; do
  sql "INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) VALUES (1, 1, 12354, 2, 170000000$i)" >/dev/null
done
"$app" --export "$work/progress.sorimo" >"$work/export.log" || fail "export"

# The app in its window, holding the file.
"$app" >"$work/app1.log" 2>&1 &
app1=$!
pids+=("$app1")
wait_for_holder app
echo "app running as process $app1"

# A second start hands over to the first, which comes to the front, and exits.
timeout 30 "$app" >"$work/app2.log" 2>&1 || fail "the second start did not exit by itself (status $?)"
grep -q "already running" "$work/app2.log" || fail "the second start did not say it handed over"
for _ in $(seq 1 50); do grep -q "another start was handed over" "$work/app1.log" && break; sleep 0.1; done
grep -q "another start was handed over" "$work/app1.log" || fail "the first app was not asked for its window"
kill -0 "$app1" || fail "the first app is gone"
echo "second start: handed over"

# A command-line import beside the app waits, then refuses naming the app; nothing changes.
before=$(answers)
inode=$(stat -c %i "$data")
started=$(date +%s%N)
set +e
"$app" --import "$work/progress.sorimo" >"$work/import.log" 2>"$work/import.err"
status=$?
set -e
waited=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$status" = 3 ] || fail "import beside the app: status $status"
grep -q "Your progress file is in use by the Sorimo app (process $app1)" "$work/import.err" || fail "no reason named"
[ "$waited" -ge 4500 ] || fail "refused after $waited ms, without waiting"
[ "$(answers)" = "$before" ] || fail "answers changed"
echo "import beside the app: refused after $waited ms"

# A new release's task beside the app: no update, no file renamed under the app.
sql "UPDATE dictionary_info SET value = 'an-older-build' WHERE key = 'build_id'" >/dev/null
set +e
"$app" --info >"$work/info2.log" 2>"$work/info2.err"
status=$?
set -e
[ "$status" = 3 ] || fail "--info beside the app: status $status"
[ "$(stat -c %i "$data")" = "$inode" ] || fail "the data file was replaced under the app"
[ "$(sql "SELECT value FROM dictionary_info WHERE key = 'build_id'")" = "an-older-build" ] || fail "updated under the app"
echo "update beside the app: refused, file untouched"

# The app goes; now the task runs, updates once and imports nothing twice.
kill -TERM "$app1"
wait "$app1" || true
"$app" --import "$work/progress.sorimo" >"$work/import3.log" 2>&1 || fail "import after the app"
grep -q "dictionary updated from build an-older-build" "$work/import3.log" || fail "no update"
grep -q "^imported 0 new answers" "$work/import3.log" || fail "the import added rows twice"
[ "$(answers)" = 5 ] || fail "answers: $(answers)"
echo "after the app: updated and imported"

# Two tasks at once with an update pending: one updates, the other waits; nothing is lost.
sql "UPDATE dictionary_info SET value = 'older-again' WHERE key = 'build_id'" >/dev/null
backups_before=$(ls "$XDG_DATA_HOME/Sorimo/backups" | grep -c '^before-upgrade-' || true)
"$app" --info >"$work/twin1.log" 2>&1 &
t1=$!
"$app" --info >"$work/twin2.log" 2>&1 &
t2=$!
wait "$t1" || fail "first of two tasks"
wait "$t2" || fail "second of two tasks"
[ "$(cat "$work/twin1.log" "$work/twin2.log" | grep -c 'dictionary updated')" = 1 ] || fail "updated twice"
[ "$(answers)" = 5 ] || fail "answers after two tasks: $(answers)"
backups_after=$(ls "$XDG_DATA_HOME/Sorimo/backups" | grep -c '^before-upgrade-' || true)
[ "$backups_after" = $((backups_before + 1)) ] || fail "pre-update copies: $backups_before -> $backups_after"
ls "$XDG_DATA_HOME/Sorimo" | grep -q 'sorimo.sqlite.upgrade' && fail "a work file was left"
echo "two tasks at once: one update"

# Two app starts at once: one window, the other start hands over.
"$app" >"$work/twinapp1.log" 2>&1 &
a1=$!
"$app" >"$work/twinapp2.log" 2>&1 &
a2=$!
pids+=("$a1" "$a2")
wait_for_holder app
gone=""
for _ in $(seq 1 200); do
  if ! kill -0 "$a1" 2>/dev/null; then gone=$a1; break; fi
  if ! kill -0 "$a2" 2>/dev/null; then gone=$a2; break; fi
  sleep 0.1
done
[ -n "$gone" ] || fail "both app starts stayed"
wait "$gone" || fail "the handing start failed"
stay=$a1; [ "$gone" = "$a1" ] && stay=$a2
kill -0 "$stay" || fail "no app stayed"
kill -TERM "$stay"; wait "$stay" || true
echo "two app starts at once: one stayed"

# Failures of a command-line task are said in words, with a status, never an abort.
expect_refusal() {  # <what> <pattern> <command...>
  local what=$1 pattern=$2
  shift 2
  set +e
  "$@" >"$work/refusal.log" 2>"$work/refusal.err"
  local status=$?
  set -e
  [ "$status" -ne 0 ] || fail "$what: succeeded"
  [ "$status" -lt 128 ] || fail "$what: ended by signal $((status - 128))"
  grep -q "$pattern" "$work/refusal.err" || { cat "$work/refusal.err"; fail "$what: no reason in words"; }
  echo "$what: refused ($(head -c 120 "$work/refusal.err"))"
}

# A full disk: the import's writes fail past a size limit; nothing of it lands.
before=$(answers)
sql "DELETE FROM session_items WHERE id > 3" >/dev/null
expect_refusal "import on a full disk" "disk is full" \
  bash -c 'trap "" XFSZ; ulimit -f 16; exec "$0" --import "$1"' "$app" "$work/progress.sorimo"
[ "$(answers)" = 3 ] || fail "a failed import changed answers: $(answers)"
"$app" --import "$work/progress.sorimo" >"$work/import4.log" || fail "import once the disk has room"
[ "$(answers)" = 5 ] || fail "answers after the import: $(answers)"

# A damaged data file.
cp "$data" "$work/good.sqlite"
rm -f "$data-wal" "$data-shm"
printf 'garbage, not a database header at all' | dd of="$data" conv=notrunc status=none
expect_refusal "info on a damaged file" "damaged" "$app" --info
cp "$work/good.sqlite" "$data"

# A read-only data folder, as an unprivileged user.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  chmod -R a+rX "$work"
  chmod 555 "$XDG_DATA_HOME/Sorimo"
  expect_refusal "info in a read-only folder" "cannot" \
    setpriv --reuid=65534 --regid=65534 --clear-groups env XDG_RUNTIME_DIR="$work/run-nobody" "$app" --info
  chmod 755 "$XDG_DATA_HOME/Sorimo"
fi
[ "$(answers)" = 5 ] || fail "answers at the end: $(answers)"
echo "ok"
