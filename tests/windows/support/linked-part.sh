#!/bin/sh
# A leftover part file that is a symbolic link, for the part files' tests:
# Wine makes none. DIR gets elsewhere.txt and song.mp3.brennic.part, a
# link to it.
#   linked-part.sh DIR
dir=$1
rm -rf "$dir"
mkdir -p "$dir"
printf theirs >"$dir/elsewhere.txt"
ln -s "$dir/elsewhere.txt" "$dir/song.mp3.brennic.part"
