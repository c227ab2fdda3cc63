#!/usr/bin/env bash
# A simulated year of study: builds sorimo-sim (Release, build-bench/), runs
# three simulated learners (fsrs, exponential, actr) with each of three
# schedulers (adaptive weighting, spaced review, uniform random) on copies of
# the real dictionary, and writes build-bench/sim/summary.json, the soak
# tables (CSV) and sim.svg, a chart of the items known over the days.
#   scripts/sim.sh [days] [answers a day] [seed]     (default 365 150 1)
set -euo pipefail
cd "$(dirname "$0")/.."
days=${1:-365} budget=${2:-150} seed=${3:-1}
scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORIMO_BUILD_TESTS=OFF -DSORIMO_BUILD_BENCH=ON >/dev/null
targets=(sorimo-sim)
. scripts/find-dictionary.sh
if [ "$need_dictionary" = 1 ]; then targets+=(dictionary); fi
cmake --build build-bench --target "${targets[@]}"
out=build-bench/sim
mkdir -p "$out"
build-bench/bin/sorimo-sim --days "$days" --budget "$budget" --seed "$seed" --out "$out" | tee "$out/soak.txt"
python3 scripts/sim-chart.py "$out"
echo "Summary: $out/summary.json"
echo "Chart: $out/sim.svg"
