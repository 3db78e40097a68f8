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

# Wine reads the ANSI code page from the locale: zh_CN.UTF-8 gives 936 (GBK).
# Without it Wine runs silently in another code page, so its absence stops here.
has_locale() { locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; }
if ! has_locale; then
  if grep -q '^# *zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    as_root sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'zh_CN.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  fi
  as_root locale-gen >/dev/null
fi
if ! has_locale; then
  echo "install-deps: the locale zh_CN.UTF-8 is still missing after locale-gen;" \
    "Wine needs it for the code page 936 (GBK)" >&2
  exit 1
fi
