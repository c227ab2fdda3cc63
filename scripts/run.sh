#!/usr/bin/env bash
# Installs what is missing, builds Sorimo, builds its dictionary when absent,
# and starts the app.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORIMO_BUILD_TESTS=OFF -DSORIMO_BUILD_BENCH=OFF >/dev/null
cmake --build build
if [ ! -x build/bin/sorimo ]; then
  echo "Built the libraries and the dictionary (build/share/sorimo/sorimo.sqlite); the app itself is not part of this build yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. Start Sorimo from a desktop session, or run it in a virtual one:"
  echo "  xvfb-run -a build/bin/sorimo"
  exit 1
fi
exec build/bin/sorimo "$@"
