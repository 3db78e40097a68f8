#!/usr/bin/env bash
# Configures and builds the Windows program (and, unless told otherwise,
# its tests) with MinGW-w64: for i686, as shipped, or for x86_64.
#   build-windows.sh [--arch=i686|x86_64] [BUILD_DIR] [extra CMake arguments...]
# BUILD_TARGETS, when set, names the only targets to build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
arch=i686
if [[ "${1:-}" == --arch=* ]]; then
  arch="${1#--arch=}"
  shift
fi
# The first argument is the build folder unless it is a CMake argument.
build="$root/build-win"
if [ $# -gt 0 ] && [[ "$1" != -* ]]; then
  build="$1"
  shift
fi
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
