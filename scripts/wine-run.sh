#!/usr/bin/env bash
# Runs one Windows program under Wine with the project's settings: the ANSI
# code page 936 (GBK) from the zh_CN locale, no debug chatter, and a Wine
# prefix of the build's own.
#   wine-run.sh [--prefix=DIR] PROGRAM [ARGS...]
# The prefix is made on first use (serialised, so parallel tests can share
# it); Wine draws the window frames itself, as there is no window manager
# in the virtual display.
set -euo pipefail

prefix="${WINEPREFIX:-${TMPDIR:-/tmp}/brennicmp3-wineprefix}"
if [[ "${1:-}" == --prefix=* ]]; then
  prefix="${1#--prefix=}"
  shift
fi

export LC_ALL=zh_CN.UTF-8
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="$prefix"

if [ ! -f "$prefix/.brennic-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.brennic-ready" ]; then
      wineboot -i >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
      wineserver -w
      touch "$prefix/.brennic-ready"
    fi
  ) 9>"$prefix.lock"
fi

exec wine "$@"
