#!/usr/bin/env bash
# Installs, on a Debian machine, every package the build, the tests, the
# demo and the benchmarks need. Does nothing when all of them are present.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  mingw-w64 g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine32:i386 wine64 xvfb xauth x11-apps xdotool imagemagick
  fonts-wqy-zenhei fonts-wine locales
  googletest libgtest-dev libbenchmark-dev hyperfine python3
  qemu-system-x86 mmdebstrap e2fsprogs
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
  need_update=1
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
elif [ "${need_update:-0}" = 1 ]; then
  as_root apt-get update -qq
fi

# Wine reads the ANSI code page from the locale: zh_CN.UTF-8 gives 936 (GBK),
# which every Windows test runs in. The tests that the program reads the same
# on other systems start it under zh_TW (950), en_US (1252) and ja_JP (932).
# Without them Wine runs silently in another code page, so an absence stops
# here.
locales=(zh_CN.UTF-8 zh_TW.UTF-8 en_US.UTF-8 ja_JP.UTF-8)
has_locale() { locale -a 2>/dev/null | grep -qix "$(echo "${1%.UTF-8}" | sed 's/\./\\./g')\.utf-\?8"; }
missing_locales=()
for l in "${locales[@]}"; do has_locale "$l" || missing_locales+=("$l"); done
if [ "${#missing_locales[@]}" -gt 0 ]; then
  for l in "${missing_locales[@]}"; do
    if grep -q "^# *$l UTF-8" /etc/locale.gen 2>/dev/null; then
      as_root sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
    elif ! grep -q "^$l UTF-8" /etc/locale.gen 2>/dev/null; then
      echo "$l UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    fi
  done
  as_root locale-gen >/dev/null
fi
for l in "${locales[@]}"; do
  if ! has_locale "$l"; then
    echo "install-deps: the locale $l is still missing after locale-gen;" \
      "Wine needs it for its code page" >&2
    exit 1
  fi
done
