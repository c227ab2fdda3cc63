#!/usr/bin/env bash
# Builds a Release tree with the benchmarks (build-bench/), runs every
# benchmark program on a copy of the real dictionary, writes
# build-bench/bench-summary.json (benchmark -> median ms, and each question
# preparation's ratio to its own scan) and prints a short table with the goals.
#   scripts/bench.sh [repetitions]      (default 5)
#   scripts/bench.sh --scale            the app on 100k, 1M and 3M answers
#                                       (build-bench/scale-summary.json)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORIMO_BUILD_TESTS=OFF -DSORIMO_BUILD_BENCH=ON >/dev/null

if [ "${1:-}" = "--scale" ]; then
  # The app beside its own dictionary, as installed: build-bench/share/sorimo/.
  cmake --build build-bench --target sorimo sorimo-history dictionary
  exec python3 scripts/bench-scale.py
fi
reps=${1:-5}

targets=(engine_bench storage_bench strokes_bench stroke_rates ui_bench)
. scripts/find-dictionary.sh
if [ "$need_dictionary" = 1 ]; then targets+=(dictionary); fi
cmake --build build-bench --target "${targets[@]}"
echo "Dictionary: $SORIMO_DICTIONARY"

out=build-bench/bench-results
rm -rf "$out" && mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
for b in engine_bench storage_bench strokes_bench ui_bench; do
  echo "Running $b ($reps repetitions)..."
  build-bench/bin/$b --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$b.json" --benchmark_out_format=json >"$out/$b.txt" 2>&1 ||
    { cat "$out/$b.txt"; exit 1; }
done
build-bench/bin/stroke_rates >"$out/stroke_rates.txt"
python3 scripts/bench-summary.py "$out" build-bench/bench-summary.json
