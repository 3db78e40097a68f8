#!/usr/bin/env bash
# A list of 50 sounds against a loopback service that answers each request
# 200 ms after it came: looked up four at a time beside in turn, in the
# window (the program beside its build that looks up in turn,
# BrennicMP3_in_turn, the same sources with one lookup at a time) and in
# brennic-url (its default beside -j 1), round after round in one harness,
# with the ratios of the medians (at most 0.3x each; four at a time gives
# 0.25x at best).
#   run.sh [--arch=i686|x86_64] [--rounds=N] [BUILD_DIR]   (default 5 rounds)
# BRENNIC_BENCH_LIST_PORT names the service's port (default 18320).
set -euo pipefail
source "$(dirname "$0")/../bench-env.sh" "$@"
build="$(realpath -m "${BENCH_ARGS[0]:-$root/build-bench-list-$arch}")"
port="${BRENNIC_BENCH_LIST_PORT:-18320}"
rounds="${rounds:-5}"

BUILD_TARGETS="BrennicMP3 BrennicMP3_in_turn brennic-url list_runs" \
  bash "$root/scripts/build-windows.sh" --arch="$arch" "$build" \
  -DBRENNIC_BUILD_BENCH=ON -DBRENNIC_BUILD_TESTS=OFF -DSOUND_API_HOST="127.0.0.1:$port" >/dev/null

bench_prepare_prefix "$build"
results="$build/list-bench"
mkdir -p "$results"

python3 "$root/bench/list/slow-server.py" "$port" 200 >"$results/ready" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
bench_wait_for "$results/ready"

bench_in_display '
  $1 "$2/bench/list/list_runs.exe" "$2/app/BrennicMP3.exe" "$2/app/BrennicMP3_in_turn.exe" \
    "$2/app/command/brennic-url.exe" "$3" >"$4/runs.txt"' \
  "$root/scripts/wine-run.sh --arch=$arch" "$build" "$rounds" "$results"

runs="$results/runs.txt"
echo "a list of 50, each answer 200 ms after its request, under Wine ($arch), medians of $rounds:"
for program in window command; do
  awk -v label="$program" -v p="$(bench_median "${program}_ms" "$runs")" \
    -v t="$(bench_median "${program}_in_turn_ms" "$runs")" 'BEGIN {
    printf "%-8s %9.1f ms four at a time, %9.1f ms in turn: %.3fx (at most 0.30x: %s)\n",
      label, p, t, p / t, p / t <= 0.3 ? "within" : "OVER"
  }'
done
