#!/usr/bin/env bash
# Installs what is missing, builds both ways and runs every test:
# - natively, the portable code under AddressSanitizer and UBSan;
# - a bounded differential fuzzing run of the text operations;
# - for Windows, every test program under Wine in a virtual display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh

echo "== native build and tests (sanitizers)"
cmake -S . -B build-native -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-native -j"$(nproc)"
ctest --test-dir build-native --output-on-failure -j"$(nproc)"

echo "== differential fuzzing"
bash scripts/run-fuzz.sh build-fuzz

echo "== Windows build and tests (Wine)"
bash scripts/build-windows.sh build-win
export WINEPREFIX="$root/build-win/wineprefix"
cleanup() { WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true; }
trap cleanup EXIT
xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir build-win --output-on-failure --timeout 300 -j"$(nproc)"
