#!/usr/bin/env bash
# Builds <build-dir>/share/sorimo/sorimo.sqlite, the shipped dictionary (a
# build output of the `dictionary` target: rebuilt when the builder, the schema,
# the word lists or a source changed), or always with --force.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:?usage: build-dictionary.sh <build-dir> [--force]}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  echo "build-dictionary: $build_dir is not a configured build folder (scripts/run.sh makes build/)" >&2
  exit 1
fi
if [ "${2:-}" = "--force" ]; then
  rm -f "$build_dir/share/sorimo/sorimo.sqlite"
fi
cmake --build "$build_dir" --target dictionary
