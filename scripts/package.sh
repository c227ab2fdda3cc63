#!/usr/bin/env bash
# Builds Sorimo's Debian package: a Release build with its dictionary, packed by
# CPack into build-package/sorimo_<version>_<arch>.deb. Install it with
#   sudo apt install ./build-package/sorimo_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORIMO_BUILD_TESTS=OFF -DSORIMO_BUILD_BENCH=OFF \
  -DSORIMO_DEB_SHLIBDEPS=ON >/dev/null
cmake --build build-package
(cd build-package && cpack >/dev/null)
deb=$(ls -t build-package/sorimo_*.deb | head -1)
echo "Built $deb ($(du -h "$deb" | cut -f1)):"
dpkg-deb -f "$deb" Package Version Depends
