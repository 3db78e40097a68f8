#!/usr/bin/env bash
# Configures and builds the Windows program (and, unless told otherwise,
# its tests) with MinGW-w64 for i686.
#   build-windows.sh [BUILD_DIR] [extra CMake arguments...]
# BUILD_TARGETS, when set, names the only targets to build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-win}"
shift || true
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
