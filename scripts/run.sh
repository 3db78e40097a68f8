#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it under Wine.
# Where there is no display, it starts it in a virtual one instead, saves a
# PNG screenshot of the window, prints the screenshot's path and closes it.
#   run.sh [extra CMake arguments, e.g. -DSOUND_API_HOST=...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh
bash scripts/build-windows.sh build-run -DBRENNIC_BUILD_TESTS=OFF "$@"

program="$root/build-run/app/BrennicMP3.exe"
prefix="--prefix=$root/build-run/wineprefix"

if [ -n "${DISPLAY:-}" ]; then
  exec scripts/wine-run.sh "$prefix" "$program"
fi

screenshot="$root/build-run/BrennicMP3-window.png"
rm -f "$screenshot"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  "$1" "$2" "$3" &
  for _ in $(seq 100); do
    xdotool search --name "BrennicMP3" >/dev/null 2>&1 && break
    sleep 0.2
  done
  sleep 1
  # The window is 298 x 142, centred on the 1024 x 768 screen.
  import -window root -crop 298x142+363+313 +repage "$4"
  WINEPREFIX="${2#--prefix=}" wineserver -k
' run "$root/scripts/wine-run.sh" "$prefix" "$program" "$screenshot" 2>/dev/null || true
if [ -f "$screenshot" ]; then
  echo "screenshot of the window: $screenshot"
else
  echo "no screenshot was taken" >&2
  exit 1
fi
