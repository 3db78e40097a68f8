#!/usr/bin/env bash
# The i686 stage of the test command, for a machine whose kernel runs no
# 32-bit programs: runs the chosen tests of the i686 build (tests.txt) in
# an emulated amd64 Debian machine with 32-bit Wine (qemu-system-x86_64,
# software emulation), made once per build tree (make-image.sh) and booted
# with its own kernel straight into boot.sh. The build's files and the
# release's own BrennicMP3.exe go in on a second disk; the results come back
# on the serial console, kept in build-i686-guest/console.log.
# BRENNIC_I686_GUEST_LIMIT bounds the stage from its start to the guest's
# end, in seconds.
#   stage.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
here="$root/scripts/i686-guest"
cd "$root"
source scripts/wine-env.sh

if brennic_runs_i686; then
  echo "== i686 under emulation: nothing to do, this machine runs 32-bit programs" \
    "and the windows stage ran every i686 test"
  exit 0
fi

start=$(date +%s)
limit="${BRENNIC_I686_GUEST_LIMIT:-2400}"
left() { echo $(( limit - ($(date +%s) - start) )); }
fail() {
  echo "i686 under emulation: FAILED: $*" >&2
  exit 1
}
work="$root/build-i686-guest"
mkdir -p "$work"

echo "== i686 under emulation: the guest image"
if [ ! -f "$work/image/ready" ] && [ "$(id -u)" -ne 0 ]; then
  fail "the guest image is made as root (mmdebstrap, the system's files);" \
    "run once: sudo bash scripts/i686-guest/make-image.sh $work/image"
fi
timeout -k 10 "$(left)" bash "$here/make-image.sh" "$work/image" ||
  fail "the guest image could not be made (status $?, limit $limit s): see the lines above"
image_s=$(( $(date +%s) - start ))

echo "== i686 under emulation: the build's chosen tests and the release's program"
bash scripts/build-windows.sh --arch=i686 build-win
BUILD_DIR="$work/release" DIST_DIR="$work/release-dist" bash scripts/release.sh \
  -DSOUND_API_HOST=127.0.0.1:18080 -DSOUND_WEB_HOST=127.0.0.1:18080
payload="$work/payload"
rm -rf "$payload" "$work/payload.img"
mkdir -p "$payload/tree"
ctest --test-dir build-win --show-only=json-v1 >"$work/ctest.json"
python3 "$here/select-tests.py" "$root" "$here/tests.txt" "$payload/tests.sh" "$work/files.txt" \
  <"$work/ctest.json"
(cd "$root" && xargs -a "$work/files.txt" cp --parents -t "$payload/tree")
cp "$here/run.sh" "$payload/run.sh"
echo "$root" >"$payload/root.path"
# Room for the Wine prefix and the files the tests save.
mke2fs -q -t ext4 -d "$payload" "$work/payload.img" \
  "$(( $(du -sm "$payload" | cut -f1) + 1024 ))M"

remaining="$(left)"
[ "$remaining" -gt 0 ] || fail "no time left for the guest within the limit of $limit s"
echo "== i686 under emulation: booting the guest (limit $remaining s)"
console="$work/console.log"
guest_start=$(date +%s)
status=0
# QEMU's CPU "max" faults in software emulation on Wine's 32-bit returns
# from signals; its default CPU does not.
timeout -k 10 "$remaining" qemu-system-x86_64 -nodefaults -display none -no-reboot \
  -machine q35 -accel tcg,thread=multi -cpu qemu64 -smp 2 -m 3072 -nic none \
  -kernel "$work/image/vmlinuz" -initrd "$work/image/initrd.img" \
  -append "root=/dev/vda rw console=ttyS0 quiet loglevel=3 panic=1 init=/sbin/brennic-boot" \
  -drive file="$work/image/root.img",format=raw,if=virtio,snapshot=on \
  -drive file="$work/payload.img",format=raw,if=virtio \
  -serial file:"$console" -monitor none || status=$?
guest_s=$(( $(date +%s) - guest_start ))

tr -d '\r' <"$console" | sed -n 's/^brennic-guest: //p; /^  | /p'
result="$(tr -d '\r' <"$console" | sed -n 's/^brennic-guest: result: //p')"
if [ "$status" = 124 ] || [ "$status" = 137 ]; then
  fail "the guest did not end within the limit of $limit s; its console: $console"
fi
if [ -z "$result" ]; then
  echo "-- the console's last lines ($console):" >&2
  tr -d '\r' <"$console" | tail -n 30 >&2
  fail "the guest gave no result (qemu's status $status): it did not boot or its run broke off"
fi
echo "== i686 under emulation: $result (image $image_s s, guest $guest_s s)"
[[ "$result" == *" 0 failed" ]] || fail "$result; the console: $console"
