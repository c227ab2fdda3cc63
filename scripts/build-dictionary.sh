#!/usr/bin/env bash
# Builds <build-dir>/share/sorimo/sorimo.sqlite, the shipped dictionary, when
# it is absent (or always with --force). The app finds it beside its program.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:?usage: build-dictionary.sh <build-dir> [--force]}
force=${2:-}
out="$build_dir/share/sorimo/sorimo.sqlite"
if [ -f "$out" ] && [ "$force" != "--force" ]; then
  exit 0
fi
scripts/fetch-sources.sh "$build_dir"
args=(--schema data/schema.sql --npm "$build_dir/_sources/npm" --out "$out" --jlpt-words data/jlpt-words.tsv)
cmake --build "$build_dir" --target sorimo-dictgen
"$build_dir/bin/sorimo-dictgen" "${args[@]}"
