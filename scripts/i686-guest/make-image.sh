#!/usr/bin/env bash
# Makes, once per build folder, the Debian system in which the i686 tests
# run under full-system emulation: amd64 with the i386 architecture added
# (Debian's amd64 kernel runs 32-bit programs), 32-bit Wine, Xvfb, the
# zh_CN.UTF-8 locale and the fonts the Windows tests use. Leaves in DIR the
# disk image (root.img, ext4 from `mke2fs -d`) and the image's own kernel
# and initrd, and reuses them while this script is unchanged.
#   make-image.sh DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dir="$1"
stamp="$(cat "$here/make-image.sh" "$here/boot.sh" | sha256sum | cut -c1-16)"
if [ -f "$dir/ready" ] && [ "$(cat "$dir/ready")" = "$stamp" ]; then
  echo "the guest image: reused ($dir)"
  exit 0
fi

packages=(
  linux-image-amd64 iproute2
  wine wine32:i386 xvfb locales fonts-wqy-zenhei fonts-wine
)
suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
rm -rf "$dir"
mkdir -p "$dir"
echo "the guest image: Debian $suite amd64+i386 into $dir/rootfs"
mmdebstrap --variant=minbase --architectures=amd64,i386 \
  --aptopt='APT::Install-Recommends "false"' \
  --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
  --include="$(IFS=,; echo "${packages[*]}")" \
  --customize-hook='echo "zh_CN.UTF-8 UTF-8" >"$1/etc/locale.gen" && chroot "$1" locale-gen >/dev/null' \
  --customize-hook="install -m 755 '$here/boot.sh' \"\$1/sbin/brennic-boot\"" \
  "$suite" "$dir/rootfs"

cp "$dir"/rootfs/boot/vmlinuz-* "$dir/vmlinuz"
cp "$dir"/rootfs/boot/initrd.img-* "$dir/initrd.img"
size_mb=$(( $(du -sm "$dir/rootfs" | cut -f1) * 5 / 4 + 256 ))
mke2fs -q -t ext4 -L brennic-guest -d "$dir/rootfs" "$dir/root.img" "${size_mb}M"
rm -rf "$dir/rootfs"
echo "$stamp" >"$dir/ready"
