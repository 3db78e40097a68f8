#!/usr/bin/env bash
# Builds the item list's benchmark natively, optimised and without
# sanitizers, and runs it (Google Benchmark; extra arguments go to it).
#   run.sh [benchmark arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="$root/build-bench-item-list-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENNIC_SANITIZE=OFF \
  -DBRENNIC_BUILD_BENCH=ON -DBRENNIC_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target item_list_bench >/dev/null
"$build/bench/item_list/item_list_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true "$@"
