#!/usr/bin/env bash
# A list of 6 saves of 2 MB each in brennic-url, from a loopback server
# that sends each connection 1 MB a second: its files side by side (the
# default) against a floor of bare GETs of the same files on three threads,
# and against -j 1, round after round in one harness. Prints the medians,
# the ratios (at most 1.1x the floor's time, at most 0.45x the time in
# turn) and the peak working set above idle for each file in flight (at
# most 4 MB).
#   run.sh [--arch=i686|x86_64] [--rounds=N] [BUILD_DIR]   (default 5 rounds)
# BRENNIC_BENCH_SAVE_PORT names the server's port (default 18330).
set -euo pipefail
source "$(dirname "$0")/../bench-env.sh" "$@"
build="$(realpath -m "${BENCH_ARGS[0]:-$root/build-bench-save-$arch}")"
port="${BRENNIC_BENCH_SAVE_PORT:-18330}"
rounds="${rounds:-5}"
count=6
size=$((2 << 20))
rate=$((1 << 20))
files_at_once=3

BUILD_TARGETS="brennic-url save_runs save_floor" \
  bash "$root/scripts/build-windows.sh" --arch="$arch" "$build" \
  -DBRENNIC_BUILD_BENCH=ON -DBRENNIC_BUILD_TESTS=OFF -DSOUND_API_HOST="127.0.0.1:$port" >/dev/null

bench_prepare_prefix "$build"
results="$build/save-bench"
mkdir -p "$results"
rm -rf "$results/saves" "$results/runs.txt"

python3 "$root/bench/list_save/save-server.py" "$port" "$size" "$rate" >"$results/ready" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
bench_wait_for "$results/ready"

bench_in_display '
  $1 "$2/bench/list_save/save_runs.exe" "$2/app/command/brennic-url.exe" \
    "$2/bench/list_save/save_floor.exe" "http://127.0.0.1:$3/files/" "$4" "$5" \
    "Z:$(echo "$6/saves" | tr / "\\\\")" "$7" >"$6/runs.txt"' \
  "$root/scripts/wine-run.sh --arch=$arch" "$build" "$port" "$count" "$size" "$results" "$rounds"

runs="$results/runs.txt"
echo "$count files of $size bytes, each connection capped at $rate bytes/s, under Wine ($arch), medians of $rounds:"
awk -v p="$(bench_median program_ms "$runs")" -v f="$(bench_median floor_ms "$runs")" \
  -v t="$(bench_median in_turn_ms "$runs")" -v peak="$(bench_median program_peak "$runs")" \
  -v idle="$(bench_median idle_peak "$runs")" -v n="$files_at_once" 'BEGIN {
  printf "side by side %9.1f ms, floor %9.1f ms: %.3fx (at most 1.10x: %s)\n",
    p, f, p / f, p / f <= 1.1 ? "within" : "OVER"
  printf "side by side %9.1f ms, -j 1  %9.1f ms: %.3fx (at most 0.45x: %s)\n",
    p, t, p / t, p / t <= 0.45 ? "within" : "OVER"
  above = (peak - idle) / 1048576
  printf "peak working set %.2f MB, idle %.2f MB: %.2f MB above, %.2f MB per file in flight (at most 4: %s)\n",
    peak / 1048576, idle / 1048576, above, above / n, above / n <= 4 ? "within" : "OVER"
}'
