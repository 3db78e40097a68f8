#!/usr/bin/env bash
# Installs what is missing, builds the Release program for the service's
# real hosts and packs dist/BrennicMP3-<version>-win32.zip for Windows users.
#   release.sh -DSOUND_API_HOST=api.host.name -DSOUND_WEB_HOST=www.host.name [CMake arguments]
# BUILD_DIR names the build folder (default: build-release in the source
# tree), DIST_DIR the folder that receives the archive (default: dist).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

api_host="" web_host=""
for arg in "$@"; do
  case "$arg" in
    -DSOUND_API_HOST=*) api_host="${arg#*=}" ;;
    -DSOUND_WEB_HOST=*) web_host="${arg#*=}" ;;
  esac
done
if [ -z "$api_host" ] || [ -z "$web_host" ]; then
  echo "release.sh: give both -DSOUND_API_HOST=... and -DSOUND_WEB_HOST=...; a release that points at the example domain helps nobody" >&2
  exit 2
fi

bash "$root/scripts/install-deps.sh"

# A fresh cache, so nothing left from an earlier configuration of the
# folder changes what is built.
BUILD_TARGETS=release_zip bash "$root/scripts/build-windows.sh" "${BUILD_DIR:-$root/build-release}" --fresh \
  -DBRENNIC_BUILD_TESTS=OFF -DBRENNIC_DIST_DIR="${DIST_DIR:-$root/dist}" "$@"
