#!/usr/bin/env bash
# Installs what is missing, builds the tool and starts it under Wine.
#   run.sh [CMake arguments, e.g. -DSOUND_API_HOST=... -DSOUND_WEB_HOST=...]
# Without a SOUND_API_HOST of the caller's own, the tool is built against the
# demo service (scripts/demo-service.py, on 127.0.0.1:18080), which is
# started beside it (BRENNIC_DEMO_PORT names another port than 18080).
# Where there is no display, the tool runs in a virtual one: the script
# saves a screenshot of the window, another of the window on a screen of
# 144 DPI (150 %), performs one lookup of sound 731685, prints the message
# and the clipboard's text, and saves a screenshot of the message box; then
# it saves that sound with Ctrl+S, prints the saved file's path and size,
# saves a screenshot of the save's message and checks, against the demo
# service, that the file is the one served. The run's saves go to a
# Downloads folder of its own, C:\Downloads in its Wine prefix, never the
# user's.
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
downloads="$build/wineprefix/drive_c/Downloads"
# The run saves into C:\Downloads of its prefix, named in the registry where
# the program looks: the prefix's own Downloads links to the user's.
point_downloads=("${run[@]}" reg add
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
  /v '{374DE290-123F-4565-9164-39C4925E467B}' /t REG_EXPAND_SZ /d 'C:\Downloads' /f)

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
  "${point_downloads[@]}" >/dev/null
  # Made before the program looks for it: Wine would make a missing one a
  # link to the user's home.
  [ -L "$downloads" ] && rm -f "$downloads"
  mkdir -p "$downloads"
  echo "To try a save: type a sound's number (731685 with the demo service) and press Ctrl+S;" \
    "the file goes to $downloads."
  "${run[@]}" "$program"
  exit 0
fi

window_png="$build/BrennicMP3-window.png"
scaled_png="$build/BrennicMP3-window-144dpi.png"
box_png="$build/BrennicMP3-lookup.png"
save_png="$build/BrennicMP3-save.png"
signal="$build/box-shown"
rm -f "$window_png" "$scaled_png" "$box_png" "$save_png" "$signal" "$signal.part"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  program="$1" driver="$2" signal="$3" window_png="$4" scaled_png="$5" box_png="$6"
  save_png="$7" arch="$8" prefix="$9" downloads="${10}" downloads_count="${11}"
  shift 11
  point_downloads=("${@:1:$downloads_count}")
  shift "$downloads_count"
  run=("$@")

  # Starts the tool and saves a screenshot of its window. A first run makes
  # the Wine prefix before the window comes: wait for the window, then until
  # it has been painted (more than a couple of colours, and the same
  # picture twice running: the controls paint after the frame).
  shoot_window() {
    local png="$1" tool_pid window="" _ pixels="" before=""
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
      before="$pixels"
      pixels="$(identify -format %# "$png")"
      [ "$(identify -format %k "$png")" -gt 4 ] && [ "$pixels" = "$before" ] && break
      sleep 0.3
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

  # Drives the program as a user would (the arguments after PNG are the
  # driver ones), and saves a screenshot of the message box it ends in: the
  # driver tells where the box is and holds it up until the screenshot is
  # taken.
  shoot_box() {
    local png="$1" driver_pid
    shift
    "${run[@]}" "$driver" "$program" "$@" &
    driver_pid=$!
    while [ ! -e "$signal" ] && kill -0 "$driver_pid" 2>/dev/null; do sleep 0.2; done
    if [ -e "$signal" ]; then
      sleep 0.3  # the box is up; let it finish painting
      import -window root -crop "$(cat "$signal")" +repage "$png"
      rm -f "$signal"
    fi
    wait "$driver_pid"
  }

  # One lookup, then one save into the Downloads folder of the run.
  shoot_box "$box_png" 731685 "$signal"
  # Made afresh and empty, so that the save makes the file under its own
  # name; made before the program looks for it, as Wine would make a
  # missing one a link to the home folder of the user.
  rm -rf "$downloads"
  mkdir "$downloads"
  "${point_downloads[@]}" >/dev/null
  shoot_box "$save_png" 731685 "$signal" --save

  # Wine keeps its desktop and services running for a while after the last
  # program ends; were the display to go first, each of them would report
  # its lost X connection. They end here, while the display is still up.
  source scripts/wine-env.sh
  brennic_wine_settings "$arch" "$prefix"
  timeout 30 "$WINESERVER" -w || "$WINESERVER" -k
' run "$program" "$build/tests/demo/demo_lookup.exe" "$signal" "$window_png" "$scaled_png" \
  "$box_png" "$save_png" "$arch" "$build/wineprefix" "$downloads" "${#point_downloads[@]}" \
  "${point_downloads[@]}" "${run[@]}"

saved="$(find "$downloads" -maxdepth 1 -type f 2>/dev/null | head -n 1)"
if [ -z "$saved" ]; then
  echo "the save left no file in $downloads" >&2
  exit 1
fi
if [ "$use_demo" = 1 ]; then
  # The file the demo service serves for the sound, as a download manager
  # would fetch it from the address of its answer.
  python3 - "http://127.0.0.1:$demo_port" "$saved" <<'CHECK'
import json, sys, urllib.request
service, saved = sys.argv[1], sys.argv[2]
with urllib.request.urlopen(service + "/sound/info?sound_id=731685", timeout=10) as answer:
    source = json.loads(answer.read().decode("gbk"))["source"]
with urllib.request.urlopen(source, timeout=10) as answer:
    served = answer.read()
with open(saved, "rb") as file:
    if file.read() != served:
        sys.exit(f"{saved} is not byte for byte the file served at {source}")
CHECK
fi

echo "screenshot of the window: $window_png"
echo "screenshot of the window at 144 DPI: $scaled_png"
echo "screenshot of the lookup's message: $box_png"
echo "saved file: $saved ($(stat -c %s "$saved") bytes)"
echo "screenshot of the save's message: $save_png"
