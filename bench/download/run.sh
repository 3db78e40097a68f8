#!/usr/bin/env bash
# Benchmarks downloadFile under Wine: a 200 MB file from a loopback server
# written to a file, against a floor that does the same with a bare
# InternetReadFile/WriteFile loop, run one after the other in each round.
# Prints the median rates, the median of the paired ratios, and each
# program's peak working set above its idle one.
#   run.sh [--arch=i686|x86_64] [--rounds=N] [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/../bench-env.sh" "$@"
build="$(realpath -m "${BENCH_ARGS[0]:-$root/build-bench-download-$arch}")"
rounds="${rounds:-5}"
size=$((200 << 20))

BUILD_TARGETS="download_bench download_floor" bash "$root/scripts/build-windows.sh" \
  --arch="$arch" "$build" -DBRENNIC_BUILD_BENCH=ON -DBRENNIC_BUILD_TESTS=OFF >/dev/null

brennic_wine_settings "$arch" "$build/wineprefix"
run="$root/scripts/wine-run.sh --arch=$arch"
results="$build/download-bench"
mkdir -p "$results"
rm -f "$results"/*
output="Z:$(echo "$results/file.mp3" | tr / '\\')"

$run cmd /c exit >/dev/null 2>&1 || true

python3 "$root/bench/fetch/body-server.py" >"$results/port" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  rm -f "$results/file.mp3"
  "$WINESERVER" -k 2>/dev/null || true
}
trap cleanup EXIT
bench_wait_for "$results/port"
url="http://127.0.0.1:$(cat "$results/port")/$size"
"$WINESERVER" -p 60 2>/dev/null || true

for _ in $(seq "$rounds"); do
  $run "$build/bench/download/download_bench.exe" "$url" "$size" "$output" >>"$results/lines"
  $run "$build/bench/download/download_floor.exe" "$url" "$size" "$output" >>"$results/lines"
done

echo "A 200 MB file from loopback into a file under Wine ($rounds rounds, medians)"
bench_ratio_header
bench_ratio "time (lower is better)" ms "$results/lines"
awk -v p="$(bench_median program_ms "$results/lines")" -v f="$(bench_median floor_ms "$results/lines")" \
  -v paired="$(bench_paired_ratio ms "$results/lines")" -v size="$size" 'BEGIN {
  printf "rate: downloadFile %.1f MB/s, floor %.1f MB/s, downloadFile/floor %.3fx (paired %.3fx)\n",
    size / 1048576 / (p / 1000), size / 1048576 / (f / 1000), f / p, 1 / paired
}'
for program in program floor; do
  idle="$(bench_median "${program}_idle" "$results/lines")"
  peak="$(bench_median "${program}_peak" "$results/lines")"
  awk -v name="$program" -v idle="$idle" -v peak="$peak" 'BEGIN {
    printf "%-8s working set: idle %.2f MB, peak %.2f MB, peak above idle %.2f MB\n",
      name, idle / 1048576, peak / 1048576, (peak - idle) / 1048576
  }'
done
