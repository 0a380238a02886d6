#!/usr/bin/env bash
# Draws the picture under the water of the about box (278 x 198): a tiled floor seen
# through blue water, with the application icon in the middle. Needs ImageMagick and the
# DejaVu fonts; the output is committed as data/Images/About.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=data/Images/About.png
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Tiles: a checker of two blues, 22 pixels a tile, with thin light joints.
convert -size 22x22 xc:'#2f6fb3' -fill '#3b80c6' -draw 'rectangle 0,0 10,10' -draw 'rectangle 11,11 21,21' \
    -fill '#a9d2f5' -draw 'line 0,0 21,0' -draw 'line 0,0 0,21' "$tmp/tile.png"
convert -size 278x198 tile:"$tmp/tile.png" "$tmp/floor.png"
# Light falling from the top left.
convert -size 278x198 radial-gradient:'#ffffff'-'#000000' -gravity northwest -crop 278x198+0+0 \
    "$tmp/light.png"
convert "$tmp/floor.png" "$tmp/light.png" -compose softlight -composite "$tmp/lit.png"
convert data/Desktop/vemora-64.png -background none -gravity center -extent 72x72 "$tmp/icon.png"
convert "$tmp/lit.png" "$tmp/icon.png" -gravity center -geometry +0-14 -composite \
    -font DejaVu-Sans-Bold -pointsize 20 -fill '#0b2540' -annotate +1+41 'Vemora' \
    -fill '#ffffff' -annotate +0+40 'Vemora' \
    -type TrueColor -define png:color-type=2 -strip "$out"
echo "wrote $out"
