#!/usr/bin/env bash
# Installs what is missing, builds both ways and runs every test:
# - natively, the portable code under AddressSanitizer and UBSan;
# - a bounded differential fuzzing run of the text operations;
# - the shipped i686 program's file, checked without running it;
# - for Windows, every test program under Wine in a virtual display: the
#   i686 and the x86_64 builds where this machine runs 32-bit programs, the
#   x86_64 build alone where it cannot (or BRENNIC_FORCE_X86_64=1).
# The end-to-end tests' loopback ports are 18081 (i686) and 18091 (x86_64),
# or BRENNIC_I686_SERVICE_PORT and BRENNIC_X86_64_SERVICE_PORT where several
# checkouts test on one machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
source scripts/wine-env.sh

bash scripts/install-deps.sh

echo "== native build and tests (sanitizers)"
cmake -S . -B build-native -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-native -j"$(nproc)"
ctest --test-dir build-native --output-on-failure -j"$(nproc)"

echo "== differential fuzzing"
bash scripts/run-fuzz.sh build-fuzz

if brennic_runs_i686; then
  arches=(i686 x86_64)
else
  arches=(x86_64)
  echo "== Windows tests on the x86_64 build only: $(brennic_x86_64_reason)"
  echo "== the shipped program (i686)"
  BUILD_TARGETS=BrennicMP3 bash scripts/build-windows.sh --arch=i686 build-win
fi

prefixes=()
cleanup() {
  for prefix in "${prefixes[@]}"; do brennic_wine_stop "$prefix"; done
}
trap cleanup EXIT
for arch in "${arches[@]}"; do
  # Each build has its folder and its end-to-end tests' loopback port.
  case "$arch" in
    i686) build=build-win port="${BRENNIC_I686_SERVICE_PORT:-18081}" ;;
    x86_64) build=build-win-x86_64 port="${BRENNIC_X86_64_SERVICE_PORT:-18091}" ;;
  esac
  echo "== Windows build and tests ($arch, Wine)"
  bash scripts/build-windows.sh --arch="$arch" "$build" -DBRENNIC_TEST_SERVICE_PORT="$port"
  prefixes+=("$root/$build/wineprefix")
  xvfb-run -a -s "-screen 0 1024x768x24" \
    ctest --test-dir "$build" --output-on-failure --timeout 300 -j"$(nproc)"
done

echo "== the shipped program's file"
python3 scripts/check-exe.py build-win/app/BrennicMP3.exe

echo "== the release: reproducible, whole"
bash scripts/check-release.sh
