#!/usr/bin/env bash
# Installs what is missing, builds the tool and starts it under Wine.
#   run.sh [CMake arguments, e.g. -DSOUND_API_HOST=... -DSOUND_WEB_HOST=...]
# Without a SOUND_API_HOST of the caller's own, the tool is built against the
# demo service (scripts/demo-service.py, on 127.0.0.1:18080), which is
# started beside it (BRENNIC_DEMO_PORT names another port than 18080).
# Where there is no display, the tool runs in a virtual one: the script
# saves a screenshot of the window, another of the window on a screen of
# 144 DPI (150 %), performs one lookup of sound 731685, prints the message
# and the clipboard's text, and saves a screenshot of the message box.
# Where this machine cannot run 32-bit programs, the x86_64 build of the
# same sources runs instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
source scripts/wine-env.sh

bash scripts/install-deps.sh

demo_port="${BRENNIC_DEMO_PORT:-18080}"
cmake_args=(-DBRENNIC_BUILD_TESTS=OFF "$@")
use_demo=1
for arg in "$@"; do
  [[ "$arg" == -DSOUND_API_HOST=* ]] && use_demo=0
done
[ "$use_demo" = 1 ] && cmake_args+=("-DSOUND_API_HOST=127.0.0.1:$demo_port")

arch="$(brennic_machine_arch)"
build="$root/build-run"
if [ "$arch" = x86_64 ]; then
  echo "Running the x86_64 build of the same sources: $(brennic_x86_64_reason)."
  build="$root/build-run-x86_64"
fi
# A host named on an earlier run must not stick when this one names
# another or none: the folder is configured afresh whenever its arguments
# differ from those of the last run.
arguments_file="$build/run-arguments"
fresh=()
[ "$(cat "$arguments_file" 2>/dev/null)" = "${cmake_args[*]}" ] || fresh=(--fresh)
BUILD_TARGETS="BrennicMP3 brennic-url demo_lookup" bash scripts/build-windows.sh --arch="$arch" "$build" \
  "${fresh[@]}" "${cmake_args[@]}"
printf '%s' "${cmake_args[*]}" >"$arguments_file"
program="$build/app/BrennicMP3.exe"
run=(scripts/wine-run.sh --prefix="$build/wineprefix" --arch="$arch")

service_pid=""
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true
  brennic_wine_stop "$build/wineprefix"
}
trap cleanup EXIT
if [ "$use_demo" = 1 ]; then
  python3 scripts/demo-service.py "$demo_port" 2>/dev/null &
  service_pid=$!
fi

if [ -n "${DISPLAY:-}" ]; then
  "${run[@]}" "$program"
  exit 0
fi

window_png="$build/BrennicMP3-window.png"
scaled_png="$build/BrennicMP3-window-144dpi.png"
box_png="$build/BrennicMP3-lookup.png"
signal="$build/box-shown"
rm -f "$window_png" "$scaled_png" "$box_png" "$signal"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  program="$1" driver="$2" signal="$3" window_png="$4" scaled_png="$5" box_png="$6"
  arch="$7" prefix="$8"
  shift 8
  run=("$@")

  # Starts the tool and saves a screenshot of its window. A first run makes
  # the Wine prefix before the window comes: wait for the window, then until
  # it has been painted (more than a couple of colours).
  shoot_window() {
    local png="$1" tool_pid window="" _
    "${run[@]}" "$program" &
    tool_pid=$!
    for _ in $(seq 600); do
      window="$(xdotool search --onlyvisible --name "^BrennicMP3" 2>/dev/null | head -n 1)" && \
        [ -n "$window" ] && break
      sleep 0.2
    done
    [ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
    for _ in $(seq 50); do
      eval "$(xdotool getwindowgeometry --shell "$window")"
      import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$png"
      [ "$(identify -format %k "$png")" -gt 4 ] && break
      sleep 0.2
    done
    kill "$tool_pid" 2>/dev/null || true
    wait "$tool_pid" || true
  }
  shoot_window "$window_png"

  # The screen DPI a program takes as it starts: set for the second
  # screenshot, then what the prefix had before.
  desktop="HKCU\\Control Panel\\Desktop"
  before="$("${run[@]}" reg query "$desktop" /v LogPixels 2>/dev/null | \
    sed -n "s/.*REG_DWORD *0x\([0-9a-fA-F]*\).*/\1/p" || true)"
  "${run[@]}" reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
  shoot_window "$scaled_png"
  if [ -n "$before" ]; then
    "${run[@]}" reg add "$desktop" /v LogPixels /t REG_DWORD /d $((16#$before)) /f >/dev/null
  else
    "${run[@]}" reg delete "$desktop" /v LogPixels /f >/dev/null
  fi

  # Then one lookup, driven as a user would make it; the driver holds the
  # message box up until the screenshot is taken.
  "${run[@]}" "$driver" "$program" 731685 "$signal" &
  driver_pid=$!
  while [ ! -e "$signal" ] && kill -0 "$driver_pid" 2>/dev/null; do sleep 0.2; done
  if [ -e "$signal" ]; then
    sleep 0.3  # the box is up; let it finish painting
    # The box alone, cut out of the empty screen around it.
    import -window root -trim +repage "$box_png"
    rm -f "$signal"
  fi
  wait "$driver_pid"

  # Wine keeps its desktop and services running for a while after the last
  # program ends; were the display to go first, each of them would report
  # its lost X connection. They end here, while the display is still up.
  source scripts/wine-env.sh
  brennic_wine_settings "$arch" "$prefix"
  timeout 30 "$WINESERVER" -w || "$WINESERVER" -k
' run "$program" "$build/tests/demo/demo_lookup.exe" "$signal" "$window_png" "$scaled_png" \
  "$box_png" "$arch" "$build/wineprefix" "${run[@]}"

echo "screenshot of the window: $window_png"
echo "screenshot of the window at 144 DPI: $scaled_png"
echo "screenshot of the lookup's message: $box_png"
