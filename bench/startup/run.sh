#!/usr/bin/env bash
# Start-up under Wine in a virtual display: the program against its floor
# (bench/floor), started in turn by one harness (startup_rounds), each
# until its window is shown and it waits for input, then closed until its
# process has ended. Prints the medians and their ratios.
#   run.sh [--arch=i686|x86_64] [--rounds=N] [BUILD_DIR]   (default 40 starts of each)
set -euo pipefail
source "$(dirname "$0")/../bench-env.sh" "$@"
rounds="${rounds:-40}"
build="$(realpath -m "${BENCH_ARGS[0]:-$root/build-bench-startup-$arch}")"
BUILD_TARGETS="BrennicMP3 floor_program startup_rounds" \
  bash "$root/scripts/build-windows.sh" --arch="$arch" "$build" -DBRENNIC_BUILD_BENCH=ON \
  -DBRENNIC_BUILD_TESTS=OFF >/dev/null
bench_prepare_prefix "$build"
results="$build/startup-bench"
mkdir -p "$results"
bench_in_display '$1 "$2/bench/startup/startup_rounds.exe" "$2/app/BrennicMP3.exe" \
    "$2/bench/floor/floor_program.exe" "$3" >"$4/rounds.txt"' \
  "$root/scripts/wine-run.sh --arch=$arch" "$build" "$rounds" "$results"

echo "start-up under Wine ($arch), medians of $rounds starts each, in turn with the floor:"
bench_ratio_header
bench_ratio "start until the window is shown" shown_ms "$results/rounds.txt" 1.2
bench_ratio "close until the process has ended" closed_ms "$results/rounds.txt"
