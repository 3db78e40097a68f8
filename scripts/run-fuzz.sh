#!/usr/bin/env bash
# Builds the differential fuzz target of the text operations with clang in a
# build directory of its own and runs it for about 20 seconds over a copy of
# the committed corpus, so a run never adds to it. Exits non-zero when the
# target finds a difference from its model or a sanitizer fault; the input
# that showed it is left in the build directory.
#   run-fuzz.sh [BUILD_DIR]   (default: build-fuzz in the source tree)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-fuzz}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENNIC_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" -j2 --target text_operations_fuzz

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/tests/fuzz/corpus" "$work/corpus"

"$build/tests/fuzz/text_operations_fuzz" -max_total_time=20 -print_final_stats=1 \
  -artifact_prefix="$build/" "$work/corpus"
