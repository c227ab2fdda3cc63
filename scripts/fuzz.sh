#!/usr/bin/env bash
# Fuzzes the SVG path parser and the stroke matcher with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer (clang from Debian).
#   scripts/fuzz.sh [runs]      default: 10,000,000 executions
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
if ! command -v clang++ >/dev/null 2>&1 || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1; then
  apt-get -o DPkg::Lock::Timeout=120 install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi
out=build-fuzz
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I. tests/fuzz/SvgPathFuzz.cpp strokes/SvgPath.cpp strokes/StrokeCompare.cpp -o "$out/svg_path_fuzz"
# Seed with real-looking paths.
printf 'M35,16.5c0.25,1.75,0.25,4.25-0.88,6.8C28.91,35.01,22.37,46.02,10.5,60.29M10,50L100,50' > "$out/corpus/seed1"
printf 'M0 0 q5 0 10 10 T20 0 s1 2 3 4 a5 5 0 0 1 10 0 h5 v5 Z' > "$out/corpus/seed2"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$out/svg_path_fuzz" -runs="$runs" -max_len=2048 -timeout=10 -print_final_stats=1 "$out/corpus"
