#!/usr/bin/env bash
# Benchmarks fetchUrlBytes under Wine against a loopback server, for bodies
# of 1 MB and 64 MB, announced with Content-Length and not. Beside it run
# two floors that read the same body with a bare InternetReadFile loop into
# a buffer allocated up front: "floor" asks for the same read size as the
# fetch (the announced length plus one, at most 102400; 10240 without a
# length), "floor-one-read" for the whole rest of the body each call.
# hyperfine times one fetch per process; each program prints its own peak
# memory, and the summary gives the ratios. Times on a small shared machine
# vary a lot from run to run, so the summary takes medians.
#   run.sh [--arch=i686|x86_64] [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/../bench-env.sh" "$@"
build="$(realpath -m "${BENCH_ARGS[0]:-$root/build-bench-fetch-$arch}")"

BUILD_TARGETS="fetch_bench fetch_floor" bash "$root/scripts/build-windows.sh" --arch="$arch" \
  "$build" -DBRENNIC_BUILD_BENCH=ON -DBRENNIC_BUILD_TESTS=OFF >/dev/null

brennic_wine_settings "$arch" "$build/wineprefix"
run="$root/scripts/wine-run.sh --arch=$arch"
bench="$build/bench/fetch/fetch_bench.exe"
floor="$build/bench/fetch/fetch_floor.exe"
results="$build/fetch-bench"
mkdir -p "$results"
rm -f "$results"/*

# The prefix is made outside the timing, and the Wine server stays up
# between runs, as it would on a running desktop.
$run cmd /c exit >/dev/null 2>&1 || true

python3 "$root/bench/fetch/body-server.py" >"$results/port" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  "$WINESERVER" -k 2>/dev/null || true
}
trap cleanup EXIT
bench_wait_for "$results/port"
port="$(cat "$results/port")"
"$WINESERVER" -p 60 2>/dev/null || true

# One line of peak memory from a program's output.
peak() { $run "$@" | sed -n 's/^peak_working_set=\([0-9]*\).*/\1/p'; }

base_bench="$(peak "$bench" "http://127.0.0.1:$port/1" 1)"
base_floor="$(peak "$floor" "http://127.0.0.1:$port/1" 1 2)"

for case in 1048576:announced 67108864:announced 1048576:unannounced 67108864:unannounced; do
  size="${case%%:*}"
  kind="${case#*:}"
  url="http://127.0.0.1:$port/$size"
  read_size=$((size + 1 < 102400 ? size + 1 : 102400))
  if [ "$kind" = unannounced ]; then
    url="$url?unannounced"
    read_size=10240
  fi
  runs=$([ "$size" -gt 1048576 ] && echo 15 || echo 30)
  hyperfine -N --warmup 2 --runs "$runs" --style none \
    --export-json "$results/$size-$kind.json" \
    -n fetchUrlBytes "$run $bench $url $size" \
    -n floor "$run $floor $url $size $read_size" \
    -n floor-one-read "$run $floor $url $size 0" >/dev/null
  echo "$size $kind $(peak "$bench" "$url" "$size") $(peak "$floor" "$url" "$size" 0)" \
    >>"$results/memory"
done

python3 - "$results" "$base_bench" "$base_floor" <<'PY'
import json, sys
results, base_bench, base_floor = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
print("Fetch under Wine, one fetch per process (hyperfine medians, Wine start included)")
print("%-22s %12s %12s %14s %10s %14s" % ("body", "fetch ms", "floor ms", "one-read ms",
                                           "/floor", "/one-read"))
for line in open(results + "/memory"):
    size, kind, _, _ = line.split()
    runs = {r["command"]: r for r in json.load(open("%s/%s-%s.json" % (results, size, kind)))["results"]}
    mean = {name: runs[name]["median"] * 1000 for name in runs}
    print("%-22s %12.1f %12.1f %14.1f %9.2fx %13.2fx" % (
        "%d MB %s" % (int(size) >> 20, kind), mean["fetchUrlBytes"], mean["floor"],
        mean["floor-one-read"], mean["fetchUrlBytes"] / mean["floor"],
        mean["fetchUrlBytes"] / mean["floor-one-read"]))
print()
print("Peak working set (MB) and what it adds over fetching a 1-byte body, per body byte")
print("%-22s %10s %10s %10s %14s %14s" % ("body", "fetch", "floor", "/floor", "fetch added",
                                          "floor added"))
for line in open(results + "/memory"):
    size, kind, fetch, floor = line.split()
    size, fetch, floor = int(size), int(fetch), int(floor)
    print("%-22s %10.1f %10.1f %9.2fx %13.2fx %13.2fx" % (
        "%d MB %s" % (size >> 20, kind), fetch / 2**20, floor / 2**20, fetch / floor,
        (fetch - base_bench) / size, (floor - base_floor) / size))
PY
