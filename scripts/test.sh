#!/usr/bin/env bash
# Installs what is missing, builds both ways and runs every test, in stages:
# - native: who includes whom, then the portable code under AddressSanitizer
#   and UBSan;
# - fuzz: a bounded differential fuzzing run of the text operations;
# - windows: every test program under Wine in a virtual display (the i686
#   and the x86_64 builds where this machine runs 32-bit programs, the
#   x86_64 build alone where it cannot, or BRENNIC_FORCE_X86_64=1, with the
#   i686 build and its tests compiled), and the shipped i686 programs'
#   files, checked without running them;
# - i686: where this machine runs no 32-bit programs, the chief i686 tests
#   in an emulated machine that does (scripts/i686-guest/stage.sh);
# - release: the release, reproducible and whole.
#   test.sh [native|fuzz|windows|i686|release]   (no stage: all of them, in order)
# The end-to-end tests' loopback port of each build is BRENNIC_I686_TEST_PORT
# or BRENNIC_X86_64_TEST_PORT when set, else one free at the start of the
# run and claimed for it (scripts/claim-test-ports.py), so that two runs on
# one machine never answer each other's programs. The tests and the
# programs they start take it from BRENNIC_TEST_SERVICE_PORT as they run: a
# port of its own costs a run no build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
source scripts/wine-env.sh

stages=(native fuzz windows i686 release)
if [ $# -gt 1 ] || { [ $# -eq 1 ] && [[ " ${stages[*]} " != *" $1 "* ]]; }; then
  echo "usage: test.sh [native|fuzz|windows|i686|release]" >&2
  exit 2
fi
[ $# -eq 1 ] && stages=("$1")

bash scripts/install-deps.sh

stage_native() {
  echo "== the layers: who includes whom"
  python3 scripts/check-layers.py
  python3 scripts/check-links.py

  echo "== native build and tests (sanitizers)"
  cmake -S . -B build-native -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build-native -j"$(nproc)"
  ctest --test-dir build-native --output-on-failure -j"$(nproc)"
}

stage_fuzz() {
  echo "== differential fuzzing"
  bash scripts/run-fuzz.sh build-fuzz
}

# The tests of one Windows build under Wine, in a virtual display of their
# own, looked for from DISPLAY_NUMBER up, against the loopback service on
# PORT: run_windows_tests ARCH BUILD DISPLAY_NUMBER PORT.
run_windows_tests() {
  BRENNIC_TEST_SERVICE_PORT="$4" xvfb-run -a -n "$3" -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    source scripts/wine-env.sh
    run=(scripts/wine-run.sh --prefix="$2" --arch="$1")
    # The Wine server and its services start here, apart from the tests:
    # whatever starts them holds its output open until they end, and
    # CTest would count that test as running until the last one ends.
    "${run[@]}" cmd /c exit </dev/null >/dev/null 2>&1 || true
    brennic_wine_settings "$1" "$2"
    "$WINESERVER" -w
    "$WINESERVER" -p </dev/null >/dev/null 2>&1
    "${run[@]}" cmd /c exit </dev/null >/dev/null 2>&1 || true
    ctest --test-dir "$3" --output-on-failure --timeout 300 -j"$(nproc)"
  ' windows "$1" "$root/$2/wineprefix" "$2"
}

stage_windows() {
  local arches
  if brennic_runs_i686; then
    arches=(i686 x86_64)
  else
    arches=(x86_64)
    echo "== Windows tests on the x86_64 build only: $(brennic_x86_64_reason)"
    # Built whole all the same, tests included, so that code that compiles
    # for 64 bits only fails here and not first on the next machine.
    echo "== the i686 build, its tests compiled but not run"
    bash scripts/build-windows.sh --arch=i686 build-win
  fi

  prefixes=()
  trap 'for prefix in "${prefixes[@]}"; do brennic_wine_stop "$prefix"; done
        python3 scripts/claim-test-ports.py --release $$' EXIT
  local claimed
  mapfile -t claimed < <(python3 scripts/claim-test-ports.py "${#arches[@]}" $$)
  [ "${#claimed[@]}" = "${#arches[@]}" ]
  local arch build port
  local -A builds=() ports=()
  for arch in "${arches[@]}"; do
    # Each build has its folder and its end-to-end tests' loopback port.
    case "$arch" in
      i686) build=build-win port="${BRENNIC_I686_TEST_PORT:-${claimed[0]}}" ;;
      x86_64) build=build-win-x86_64 port="${BRENNIC_X86_64_TEST_PORT:-${claimed[-1]}}" ;;
    esac
    echo "== Windows build ($arch; its tests' loopback port $port)"
    bash scripts/build-windows.sh --arch="$arch" "$build"
    prefixes+=("$root/$build/wineprefix")
    builds[$arch]="$build"
    ports[$arch]="$port"
  done

  # The builds' tests run side by side: the end-to-end tests mostly wait on
  # the program they drive, and each build has its own display, Wine prefix
  # and port.
  local -A pids=()
  for arch in "${arches[@]}"; do
    # Displays looked for from a number of the port's own: two runs seldom
    # race for one.
    run_windows_tests "$arch" "${builds[$arch]}" $((100 + ports[$arch] % 1000)) "${ports[$arch]}" \
      >"${builds[$arch]}/windows-tests.log" 2>&1 &
    pids[$arch]=$!
  done
  local failed=0
  for arch in "${arches[@]}"; do
    echo "== Windows tests ($arch, Wine)"
    wait "${pids[$arch]}" || failed=1
    cat "${builds[$arch]}/windows-tests.log"
  done
  [ "$failed" = 0 ]

  echo "== the shipped programs' files"
  python3 scripts/check-exe.py build-win/app/BrennicMP3.exe
  python3 scripts/check-exe.py --console build-win/app/command/brennic-url.exe
}

stage_i686() {
  bash scripts/i686-guest/stage.sh
}

stage_release() {
  echo "== the release: reproducible, whole"
  bash scripts/check-release.sh
}

for stage in "${stages[@]}"; do "stage_$stage"; done
