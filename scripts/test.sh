#!/usr/bin/env bash
# Installs what is missing, builds Sorimo with AddressSanitizer and
# UndefinedBehaviorSanitizer, builds the real dictionary, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSORIMO_SANITIZE=ON >/dev/null
cmake --build build-test
# Tests run headless and never touch the user's own folders.
export QT_QPA_PLATFORM=offscreen SORIMO_REQUIRE_DICTIONARY=1
ctest --test-dir build-test --output-on-failure --timeout 600 -j "$(nproc)"
