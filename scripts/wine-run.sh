#!/usr/bin/env bash
# Runs one Windows program under Wine with the project's settings
# (scripts/wine-env.sh) and a Wine prefix of the build's own.
#   wine-run.sh [--prefix=DIR] [--arch=i686|x86_64] PROGRAM [ARGS...]
# A relative DIR is taken from the current directory.
# The architecture is the program's build (default: the one this machine
# runs). The prefix is made on first use, serialised so that parallel tests
# can share it; Wine draws the window frames itself, as there is no window
# manager in the virtual display, with the caption buttons' font, Marlett,
# in the prefix.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

prefix="${WINEPREFIX:-${TMPDIR:-/tmp}/brennicmp3-wineprefix}"
arch=""
while [[ "${1:-}" == --* ]]; do
  case "$1" in
    --prefix=*) prefix="${1#--prefix=}" ;;
    --arch=*) arch="${1#--arch=}" ;;
    *) break ;;
  esac
  shift
done
# Wine takes an absolute prefix only.
[[ "$prefix" == /* ]] || prefix="$PWD/$prefix"
brennic_wine_settings "${arch:-$(brennic_machine_arch)}" "$prefix"

fonts_ready() { [ -f "$prefix/drive_c/windows/Fonts/marlett.ttf" ]; }
if [ ! -f "$prefix/.brennic-ready" ] || ! fonts_ready; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.brennic-ready" ]; then
      "$WINELOADER" wineboot.exe -i >/dev/null 2>&1
      "$WINELOADER" reg.exe add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f \
        >/dev/null 2>&1
      # A program that crashes ends at once, its fault on standard error:
      # the debugger Wine would start waits forever in a virtual display.
      "$WINELOADER" reg.exe add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
        /v Debugger /t REG_SZ /d '' /f >/dev/null 2>&1
      "$WINESERVER" -w
      brennic_wine_fonts "$prefix" ||
        echo "wine-run.sh: no Marlett (Debian's fonts-wine): caption buttons show letters" >&2
      touch "$prefix/.brennic-ready"
    else
      # A prefix made before Marlett was put into each one.
      brennic_wine_fonts "$prefix" || true
    fi
  ) 9>"$prefix.lock"
fi

exec "$WINELOADER" "$@"
