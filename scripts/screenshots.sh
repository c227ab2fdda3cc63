#!/usr/bin/env bash
# Plays through the real app on the real dictionary and saves screenshots of
# its screens into <out-dir> (default: build-test/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-test/screenshots}
build=${BUILD_DIR:-build-test}
[ -x "$build/bin/sorimo_screenshots" ] || scripts/test.sh
scripts/build-dictionary.sh "$build"
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
"$build/bin/sorimo_screenshots" "$out" "$build/share/sorimo/sorimo.sqlite"
