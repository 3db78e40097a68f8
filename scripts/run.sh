#!/usr/bin/env bash
# Installs what is missing, builds the tool and starts it under Wine.
#   run.sh [CMake arguments, e.g. -DSOUND_API_HOST=... -DSOUND_WEB_HOST=...]
# Without a SOUND_API_HOST of the caller's own, the tool is built against the
# demo service (scripts/demo_service.py, on 127.0.0.1:18080), which is
# started beside it. Where there is no display, the tool runs in a virtual
# one: the script saves a screenshot of the window, performs one lookup of
# sound 731685, prints the message and the clipboard's text, and saves a
# screenshot of the message box.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh

demo_port=18080
cmake_args=(-DBRENNIC_BUILD_TESTS=ON "$@")
use_demo=1
for arg in "$@"; do
  [[ "$arg" == -DSOUND_API_HOST=* ]] && use_demo=0
done
[ "$use_demo" = 1 ] && cmake_args+=("-DSOUND_API_HOST=127.0.0.1:$demo_port")

build="$root/build-run"
BUILD_TARGETS="BrennicMP3 demo_lookup" bash scripts/build-windows.sh "$build" "${cmake_args[@]}"
program="$build/app/BrennicMP3.exe"
export WINEPREFIX="$build/wineprefix"

service_pid=""
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
if [ "$use_demo" = 1 ]; then
  python3 scripts/demo_service.py "$demo_port" 2>/dev/null &
  service_pid=$!
fi

if [ -n "${DISPLAY:-}" ]; then
  scripts/wine-run.sh "$program"
  exit 0
fi

window_png="$build/BrennicMP3-window.png"
box_png="$build/BrennicMP3-lookup.png"
signal="$build/box-shown"
rm -f "$window_png" "$box_png" "$signal"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  run="$1" program="$2" driver="$3" signal="$4" window_png="$5" box_png="$6"
  # The window alone first: 298 x 142, centred on the 1024 x 768 screen.
  "$run" "$program" &
  for _ in $(seq 100); do
    xdotool search --name "BrennicMP3" >/dev/null 2>&1 && break
    sleep 0.2
  done
  sleep 1
  import -window root -crop 298x142+363+313 +repage "$window_png"
  wineserver -k || true
  wait || true
  # Then one lookup, driven as a user would make it.
  "$run" "$driver" "$program" 731685 "$signal" &
  driver_pid=$!
  for _ in $(seq 150); do
    [ -e "$signal" ] && break
    sleep 0.2
  done
  sleep 0.5
  import -window root -crop 600x300+212+234 +repage "$box_png" || true
  rm -f "$signal"
  wait "$driver_pid"
' run "$root/scripts/wine-run.sh" "$program" "$build/tests/windows/demo_lookup.exe" "$signal" \
  "$window_png" "$box_png"

echo "screenshot of the window: $window_png"
if [ -f "$box_png" ]; then
  echo "screenshot of the lookup's message: $box_png"
fi
