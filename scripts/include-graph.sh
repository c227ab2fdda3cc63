#!/usr/bin/env bash
# Prints which folder includes which (from the #include lines) and checks that
# no folder depends on one above it:
#   storage, strokecheck < dictionary < engine, speech < settings, tasks < runner < ui < app
# and inside ui: shell below every screen area (quiz, strokes, detail,
# selection, stats), which meet only through shell.
# Tools, tests and benchmarks may use any layer. Also checks that SQL text and
# SQLite's C API stay in the data layer (storage, dictionary, engine): a query
# in a screen or the runner is a rule the data layer's tests never see.
# Exits 1 on an upward include or a query above the data layer.
#   scripts/include-graph.sh
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
  case "$1" in
    storage | strokecheck) echo 0 ;;
    dictionary) echo 1 ;;
    engine | speech) echo 2 ;;
    settings | tasks) echo 3 ;;
    runner) echo 4 ;;
    ui/shell) echo 5 ;;
    ui/quiz | ui/strokes | ui/detail | ui/selection | ui/stats) echo 6 ;;
    app) echo 9 ;;
    *) echo 99 ;;
  esac
}

# The folder a path names: ui/<area> for the screens, else its first part.
folder() {
  case "$1" in
    ui/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "$1" | cut -d/ -f1 ;;
  esac
}

edges=$(
  for f in $(git ls-files '*.h' '*.cpp'); do
    from=$(folder "$f")
    sed -n 's/^#include "\([^"]*\)".*/\1/p' "$f" | while read -r inc; do
      to=$(folder "$inc")
      if [ "$to" != "$from" ] && [ -e "$inc" ]; then echo "$from $to"; fi
    done
  done | sort -u
)

bad=0
printf '%-14s %s\n' "folder" "includes"
for from in $(echo "$edges" | cut -d' ' -f1 | sort -u); do
  printf '%-14s %s\n' "$from" "$(echo "$edges" | awk -v f="$from" '$1 == f {print $2}' | tr '\n' ' ')"
done
while read -r from to; do
  [ -z "$from" ] && continue
  rf=$(rank "$from")
  rt=$(rank "$to")
  [ "$rf" = 99 ] && continue  # tools, tests, bench: consumers of every layer
  # Equal ranks are separate branches (settings and tasks; the screens).
  if [ "$rt" -ge "$rf" ]; then
    echo "upward or sideways include: $from -> $to" >&2
    bad=1
  fi
done <<<"$edges"

# SQL inside a string literal, or the C API, in a layer above the data layer.
sql='"[^"]*\b(SELECT|INSERT (OR [A-Z]+ )?INTO|UPDATE [a-z_]+ SET|DELETE FROM|CREATE (TEMP |UNIQUE )?(TABLE|INDEX|TRIGGER|VIEW)|DROP (TABLE|INDEX|TRIGGER)|PRAGMA|ATTACH|BEGIN|COMMIT|ROLLBACK)\b|sqlite3_|<sqlite3\.h>'
above=$(git ls-files '*.h' '*.cpp' '*.qml' | grep -E '^(ui|app|runner|settings|tasks|strokecheck)/' || true)
if [ -n "$above" ] && hits=$(grep -nE "$sql" $above); then
  echo "$hits" | sed 's/^/SQL above the data layer: /' >&2
  bad=1
fi
[ "$bad" = 0 ] && echo "no folder depends on one above it; SQL only in storage, dictionary and engine"
exit "$bad"
