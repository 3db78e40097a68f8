#!/bin/sh
# The guest's first and only process: mounts what the tests need and the
# disk of the run (the second disk, labelled with the folder it stands for
# on the host), runs its run.sh, then powers the machine off.
# The initrd hands over /proc, /sys and /dev mounted.
mountpoint -q /proc || mount -t proc proc /proc
mountpoint -q /sys || mount -t sysfs sys /sys
mountpoint -q /dev || mount -t devtmpfs dev /dev
mkdir -p /dev/shm /dev/pts
mount -t tmpfs tmp /dev/shm
mount -t devpts pts /dev/pts
mount -t tmpfs tmp /tmp
mount -t tmpfs run /run
ip link set lo up
mkdir -p /run/payload
mount /dev/vdb /run/payload && bash /run/payload/run.sh
echo "brennic-guest: run.sh ended with status $?"
sync
echo o >/proc/sysrq-trigger
sleep 60
