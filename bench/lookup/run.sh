#!/usr/bin/env bash
# The lookup of a small answer and of a 300 KB one served from loopback:
# the time from the click on "下载" to the message box through the real
# program against its floor (bench/floor), both running and clicked in turn
# by one harness, with the medians' ratios; beside them the fetch alone of
# the large answer, the lookup's own work on it, and the program's peak
# memory against the answer's size. Last, through the program alone, a list
# of 50 small answers looked up in one go beside 50 single lookups of them,
# round after round in the same run (medians of 5 rounds).
#   run.sh [--arch=i686|x86_64] [--rounds=N] [BUILD_DIR]   (default 30 clicks of each)
# BRENNIC_BENCH_LOOKUP_PORT names the answers' port (default 18082).
# BRENNIC_BENCH_LIST_ROUNDS sets the rounds of the list phase (default 5; 0 skips it).
set -euo pipefail
source "$(dirname "$0")/../bench-env.sh" "$@"
build="$(realpath -m "${BENCH_ARGS[0]:-$root/build-bench-lookup-$arch}")"
port="${BRENNIC_BENCH_LOOKUP_PORT:-18082}"
size=307200
rounds="${rounds:-30}"
list_rounds="${BRENNIC_BENCH_LIST_ROUNDS:-5}"

BUILD_TARGETS="BrennicMP3 floor_program fetch_bench lookup_clicks answer_work" \
  bash "$root/scripts/build-windows.sh" --arch="$arch" "$build" \
  -DBRENNIC_BUILD_BENCH=ON -DBRENNIC_BUILD_TESTS=OFF -DSOUND_API_HOST="127.0.0.1:$port" >/dev/null

bench_prepare_prefix "$build"
results="$build/lookup-bench"
mkdir -p "$results"

python3 "$root/bench/lookup/answer-server.py" "$port" "$size" >"$results/size" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
bench_wait_for "$results/size"
answer="$(cat "$results/size")"

bench_in_display '
  $1 "$2/bench/lookup/lookup_clicks.exe" "$2/app/BrennicMP3.exe" \
    "$2/bench/floor/floor_program.exe" "$5" "$7" >"$6/clicks.txt" &&
  $1 "$2/bench/fetch/fetch_bench.exe" "http://127.0.0.1:$3/sound/info?sound_id=731685" "$4" \
    "$5" >"$6/fetch.txt" &&
  $1 "$2/bench/lookup/answer_work.exe" "$4" "$5" >"$6/work.txt"' \
  "$root/scripts/wine-run.sh --arch=$arch" "$build" "$port" "$answer" "$rounds" "$results" \
  "$list_rounds"

clicks="$results/clicks.txt"
echo "click on 下载 to the message box under Wine ($arch), medians of $rounds each, in turn with the floor:"
bench_ratio_header
bench_ratio "small answer" small_ms "$clicks" 1.05
bench_ratio "answer of $answer bytes" large_ms "$clicks" 1.05
awk -v f="$(bench_median fetch_ms "$results/fetch.txt")" \
    -v w="$(bench_median work_ms "$results/work.txt")" -v a="$answer" \
    -v sp="$(sed -n 's/^program_peak_after_small=//p' "$clicks")" \
    -v lp="$(sed -n 's/^program_peak_after_large=//p' "$clicks")" \
    -v sg="$(bench_median singles_total_ms "$clicks")" -v li="$(bench_median list_ms "$clicks")" 'BEGIN {
  printf "fetch alone of that answer (fetchUrlBytes), median: %.2f ms\n", f
  printf "the lookup'"'"'s own work on it (text, search, markers, unescaping), median: %.3f ms\n", w
  printf "program peak working set: %.0f KB after a small lookup, %.0f KB after a large one: %.2fx the answer more\n", sp / 1024, lp / 1024, (lp - sp) / a
  if (sg > 0) printf "50 sounds, click to message box, median: %.2f ms as one list, %.2f ms as 50 single lookups: %.3fx\n", li, sg, li / sg
}'
