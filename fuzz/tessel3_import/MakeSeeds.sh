#!/usr/bin/env bash
# Writes the import fuzzer's seed images into the folder $1: a small ISO 9660 + Joliet + Rock
# Ridge image of a few folders and files, and the same with an El Torito boot file.
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/tree/Folder/Deeper" "$work/home"
printf 'a file\n' >"$work/tree/a.txt"
printf 'deeper\n' >"$work/tree/Folder/Deeper/b.txt"
printf 'Unicode\n' >"$work/tree/Folder/Ünïcödé.txt"
: >"$work/tree/empty.bin"
head -c 2048 /dev/zero >"$work/boot.img"
export HOME="$work/home"
xorriso -as mkisofs -quiet -J -R -V SEED -no-pad -o "$out/tree.iso" "$work/tree"
xorriso -as mkisofs -quiet -J -R -V BOOT -no-pad -b boot.img -no-emul-boot \
  -o "$out/boot.iso" -graft-points "$work/tree" boot.img="$work/boot.img"
