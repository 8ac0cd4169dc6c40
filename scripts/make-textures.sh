#!/bin/sh
# Makes the textures the cover program ships (faltis/data/Textures) with ImageMagick; the
# pictures are committed, run this again only to change them.
set -e
out="$(dirname "$0")/../faltis/data/Textures"
mkdir -p "$out"
convert -seed 17 -size 128x128 plasma:grey40-grey80 -motion-blur 0x24+0 -colorspace gray -auto-level -colorspace sRGB +level-colors saddlebrown,burlywood -type TrueColor -strip -quality 88 "$out/Wood.jpg"
convert -seed 5 -size 128x128 plasma:grey85-grey60 -blur 0x2 -strip -quality 88 "$out/Marble.jpg"
convert -size 128x128 pattern:bricks -fill firebrick -opaque black -fill wheat -opaque white -strip "$out/Bricks.png"
convert -size 128x128 pattern:crosshatch30 +level-colors steelblue,aliceblue -strip "$out/Canvas.png"
convert -size 128x128 pattern:hexagons +level-colors seagreen,honeydew -strip "$out/Cells.gif"
