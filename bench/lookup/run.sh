#!/usr/bin/env bash
# The lookup of a 300 KB answer served from loopback: the time from the
# click on "下载" to the message box, through the real program, against the
# fetch alone of the same answer (medians of 20), and the program's peak
# memory against the answer's size. Lookups of a small answer come first,
# so that what a lookup costs whatever its answer (the message box, the
# clipboard) is measured apart from what the answer adds. Last, a list of 50
# small answers looked up in one go beside 50 single lookups of them, round
# after round in the same run (medians of 5 rounds).
#   run.sh [BUILD_DIR]
# BRENNIC_BENCH_LOOKUP_PORT names the answers' port (default 18082).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/wine-env.sh"
bash "$root/scripts/install-deps.sh"
arch="$(brennic_machine_arch)"
build="${1:-$root/build-bench-lookup-$arch}"
port="${BRENNIC_BENCH_LOOKUP_PORT:-18082}"
size=307200
repeats=20
rounds=5

BUILD_TARGETS="BrennicMP3 fetch_bench lookup_clicks answer_work" \
  bash "$root/scripts/build-windows.sh" --arch="$arch" "$build" \
  -DBRENNIC_BUILD_BENCH=ON -DBRENNIC_BUILD_TESTS=OFF -DSOUND_API_HOST="127.0.0.1:$port" >/dev/null

brennic_wine_settings "$arch" "$build/wineprefix"
run="$root/scripts/wine-run.sh --arch=$arch"
results="$build/lookup-bench"
mkdir -p "$results"
$run cmd /c exit >/dev/null 2>&1 || true
"$WINESERVER" -k 2>/dev/null || true  # a server started without a display would serve the runs

python3 "$root/bench/lookup/answer-server.py" "$port" "$size" >"$results/size" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -s "$results/size" ] && break
  sleep 0.1
done
answer="$(cat "$results/size")"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$WINESERVER" -p 60
  $1 "$2/bench/fetch/fetch_bench.exe" "http://127.0.0.1:$3/sound/info?sound_id=731685" "$4" "$5" >"$6/fetch.txt"
  $1 "$2/bench/lookup/lookup_clicks.exe" "$2/app/BrennicMP3.exe" "$5" "$7" >"$6/clicks.txt"
  $1 "$2/bench/lookup/answer_work.exe" "$4" "$5" >"$6/work.txt"
  "$WINESERVER" -k
' bench "$run" "$build" "$port" "$answer" "$repeats" "$results" "$rounds"

median() { sed -n "s/^$1=//p" "$2" | sort -n | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
fetch_ms="$(median fetch_ms "$results/fetch.txt")"
work_ms="$(median work_ms "$results/work.txt")"
small_ms="$(median click_small_ms "$results/clicks.txt")"
large_ms="$(median click_large_ms "$results/clicks.txt")"
singles_ms="$(median singles_total_ms "$results/clicks.txt")"
list_ms="$(median list_ms "$results/clicks.txt")"
small_peak="$(sed -n 's/^peak_after_small=//p' "$results/clicks.txt")"
large_peak="$(sed -n 's/^peak_after_large=//p' "$results/clicks.txt")"
awk -v w="$work_ms" -v a="$answer" -v f="$fetch_ms" -v s="$small_ms" -v l="$large_ms" -v sp="$small_peak" \
    -v lp="$large_peak" -v sg="$singles_ms" -v li="$list_ms" 'BEGIN {
  printf "answer: %d bytes\n", a
  printf "fetch alone of it, median: %.2f ms\n", f
  printf "click to message box, median: %.2f ms with a small answer, %.2f ms with this one\n", s, l
  printf "what the answer adds to a lookup: %.2f ms, %.2fx the fetch alone\n", l - s, (l - s) / f
  printf "the lookup'"'"'s own work on it (text, search, markers, unescaping), median: %.3f ms\n", w
  printf "program peak working set: %.0f KB after small lookups, %.0f KB after large ones: %.2fx the answer more\n", sp / 1024, lp / 1024, (lp - sp) / a
  printf "50 sounds, click to message box, median: %.2f ms as one list, %.2f ms as 50 single lookups: %.3fx\n", li, sg, li / sg
}'
