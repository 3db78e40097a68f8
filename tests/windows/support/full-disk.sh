#!/bin/sh
# A full disk for the tests of a program writing to one: a tiny file system
# mounted at DIR and filled. Mounting needs root; where it cannot be done,
# DIR stays an empty folder and the tests that need the disk skip.
#   full-disk.sh mount|unmount DIR
dir=$2
case $1 in
  mount)
    mkdir -p "$dir"
    # Left mounted by a run that was stopped.
    if mountpoint -q "$dir"; then umount "$dir"; fi
    if mount -t tmpfs -o size=16k,mode=0777 brennic-full-disk "$dir" 2>/dev/null; then
      # Writes until no block is left.
      dd if=/dev/zero of="$dir/filler" bs=4096 2>/dev/null
      echo "a full disk at $dir"
    else
      echo "no full disk: mounting at $dir needs root"
    fi
    ;;
  unmount)
    if mountpoint -q "$dir"; then umount "$dir"; fi
    rmdir "$dir" 2>/dev/null
    ;;
esac
exit 0
