#!/usr/bin/env bash
# Checks that a release is reproducible and whole: builds it twice for
# loopback hosts, once from this tree and once from a copy of it elsewhere,
# each in a build folder of its own, and compares the program's and the
# archive's bytes; then checks the archive's entries and usage note
# (scripts/check-release-zip.py) and its programs (scripts/check-exe.py).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
hosts=(-DSOUND_API_HOST=127.0.0.1:18080 -DSOUND_WEB_HOST=127.0.0.1:18080)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The files a clone would hold, with the changes not yet committed.
mkdir "$work/copy"
git -C "$root" ls-files -z --cached --others --exclude-standard |
  tar -C "$root" --null -T - -cf - | tar -C "$work/copy" -xf -

build_release() {  # SIDE SOURCE_ROOT
  echo "== release build $1, from $2"
  BUILD_DIR="$work/build-$1" DIST_DIR="$work/dist-$1" bash "$2/scripts/release.sh" "${hosts[@]}"
}
build_release a "$root"
build_release b "$work/copy"

zips=("$work"/dist-a/*.zip)
[ "${#zips[@]}" -eq 1 ] || { echo "check-release: expected one archive, got: ${zips[*]}" >&2; exit 1; }
zip_name="$(basename "${zips[0]}")"
cmp "$work/build-a/app/BrennicMP3.exe" "$work/build-b/app/BrennicMP3.exe"
cmp "$work/build-a/app/command/brennic-url.exe" "$work/build-b/app/command/brennic-url.exe"
cmp "$work/dist-a/$zip_name" "$work/dist-b/$zip_name"
echo "== both builds gave the same bytes: $zip_name $(sha256sum <"$work/dist-a/$zip_name" | cut -d' ' -f1)"

python3 "$root/scripts/check-release-zip.py" "$work/dist-a/$zip_name"
python3 -m zipfile -e "$work/dist-a/$zip_name" "$work/unpacked"
python3 "$root/scripts/check-exe.py" "$work/unpacked/BrennicMP3.exe"
python3 "$root/scripts/check-exe.py" --console "$work/unpacked/brennic-url.exe"
echo "== release checked"
