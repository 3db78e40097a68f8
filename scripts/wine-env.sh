# Sourced by the scripts that run Windows programs: which Windows build this
# machine can run, and the Wine settings for one build. Debian's `wine` and
# `wineboot` wrappers take the 32-bit loader whenever it is installed, even
# where the kernel cannot run it, so every call names its loader and server.

# True when this machine runs 32-bit Linux programs, found by trying the
# 32-bit Wine loader. BRENNIC_FORCE_X86_64=1 answers no, to try the other path.
brennic_runs_i686() {
  [ -z "${BRENNIC_FORCE_X86_64:-}" ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

# The Windows build this machine runs: i686, as shipped, or else x86_64.
brennic_machine_arch() {
  if brennic_runs_i686; then echo i686; else echo x86_64; fi
}

# Why this machine takes the x86_64 build, in a few words.
brennic_x86_64_reason() {
  if [ -n "${BRENNIC_FORCE_X86_64:-}" ]; then
    echo "BRENNIC_FORCE_X86_64 is set"
  else
    echo "this machine cannot run 32-bit programs"
  fi
}

# Exports the settings for running programs of build ARCH in Wine prefix PREFIX:
# the ANSI code page 936 (GBK) from the zh_CN locale, no debug chatter.
# BRENNIC_WINE_LOCALE names another locale, for the tests of other systems;
# BRENNIC_WINEDEBUG the debug channels, for a test that reads Wine's reports.
brennic_wine_settings() {
  local arch="$1" prefix="$2"
  export LC_ALL="${BRENNIC_WINE_LOCALE:-zh_CN.UTF-8}" WINEDEBUG="${BRENNIC_WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX="$prefix"
  case "$arch" in
    i686) export WINEARCH=win32 WINELOADER=/usr/lib/wine/wine WINESERVER=/usr/lib/wine/wineserver32 ;;
    x86_64) export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64 ;;
    *)
      echo "unknown Windows build: $arch" >&2
      return 1
      ;;
  esac
}

# Puts Marlett into PREFIX's fonts folder, where Wine finds it: Wine draws
# the caption buttons with its glyphs, and without it takes another font
# for the name and shows "0 1 r". Every other font stays as Wine has it.
# Fails when Debian's fonts-wine, which holds the font, is missing.
brennic_wine_fonts() {
  local fonts="$1/drive_c/windows/Fonts" marlett=/usr/share/wine/fonts/marlett.ttf
  [ -f "$fonts/marlett.ttf" ] && return 0
  [ -f "$marlett" ] || return 1
  mkdir -p "$fonts" && cp "$marlett" "$fonts/marlett.ttf"
}

# Ends the Wine server of PREFIX, if one runs.
brennic_wine_stop() {
  local server=/usr/lib/wine/wineserver64
  [ -x "$server" ] || server=/usr/lib/wine/wineserver32
  WINEPREFIX="$1" "$server" -k 2>/dev/null || true
}
