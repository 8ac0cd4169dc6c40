#!/bin/bash
# Copies a small generated image with dupliq-copy and compares the copy with cmp.
set -euo pipefail
tool="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ZORB_DRIVES_DIR="$work/drives" ZORB_REGISTRY_DIR="$work/registry"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
head -c $((300 * 2048 + 20 * 2352)) /dev/urandom > "$work/source.bin"
printf '%s' '<DiscLayout><SessionCount>1</SessionCount><DiscCloseType>1</DiscCloseType><DiscCopyMode>0</DiscCopyMode><SessionInfo><Session1><TrackCount>2</TrackCount><Track1><TrackStartSector>0</TrackStartSector><TrackEndSector>300</TrackEndSector><TrackControlNibble>4</TrackControlNibble><TrackType>2</TrackType></Track1><Track2><TrackStartSector>300</TrackStartSector><TrackEndSector>320</TrackEndSector><TrackControlNibble>0</TrackControlNibble><TrackType>1</TrackType></Track2></Session1></SessionInfo></DiscLayout>' > "$work/source.icd"
"$tool" "$work/source.icd" "$work/copy.icd"
cmp "$work/source.bin" "$work/copy.bin"
cmp "$work/source.icd" "$work/copy.icd"
