#!/usr/bin/env bash
# Times, with hyperfine under Wine in a virtual display, the start of the
# tool until its window is shown and its end after the window is closed,
# against a minimal Win32 window program built the same way.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/wine-env.sh"
bash "$root/scripts/install-deps.sh"
arch="$(brennic_machine_arch)"
build="$root/build-bench-win-$arch"
bash "$root/scripts/build-windows.sh" --arch="$arch" "$build" -DBRENNIC_BUILD_BENCH=ON \
  -DBRENNIC_BUILD_TESTS=OFF
brennic_wine_settings "$arch" "$build/wineprefix"
run="$root/scripts/wine-run.sh --arch=$arch"
# The prefix is made outside the timing; its server is ended, as a server
# started without a display would serve the runs without one.
$run cmd /c exit >/dev/null 2>&1 || true
"$WINESERVER" -k || true

winpath() { local p="Z:$1"; echo "${p//\//\\}"; }
launcher="$run $build/bench/startup/launch_and_close.exe"
tool="$launcher '$(winpath "$build/app/BrennicMP3.exe")'"
floor="$launcher '$(winpath "$build/bench/startup/minimal_window.exe")'"

# The Wine server stays up between runs, as it would on a running desktop.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$WINESERVER" -p 60
  hyperfine --warmup 2 --runs 20 --export-markdown "$3" -n BrennicMP3 "$1" -n minimal "$2"
  "$WINESERVER" -k
' bench "$tool" "$floor" "$build/startup.md"
cat "$build/startup.md"
