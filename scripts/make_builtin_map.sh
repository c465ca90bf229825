#!/bin/sh
# Draws the map window's built-in picture, positioning/ui/resources/builtin_map.png: 3180 x 1860
# pixels, coast lines of Debian's gmt and gmt-gshhg-low in the linear frame of the map window
# (58 N on row 1, 27 N on row 1857, 13 W on column 1, 40 E on column 3178; one pixel is 53/3177
# degrees of longitude by 31/1856 of latitude). Run once; the result is committed. Neither the
# build nor the tests need gmt.
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/positioning/ui/resources/builtin_map.png"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Pixel c (row r) is centred on -13 + (c - 1) * dx (58 - (r - 1) * dy): the picture's outer
# edges lie half a pixel beyond the centres of columns 0 and 3179 (rows 0 and 1859).
region=$(python3 -c '
dx = 53 / 3177; dy = 31 / 1856
w = -13 - 1.5 * dx; e = -13 + 3178.5 * dx
n = 58 + 1.5 * dy; s = 58 - 1858.5 * dy
print("%.10f/%.10f/%.10f/%.10f" % (w, e, s, n))')
cd "$tmp"
# 10.6 x 6.2 inches at 300 dots per inch: 3180 x 1860.
gmt begin builtin png E300
  gmt set MAP_FRAME_PEN 0p MAP_FRAME_TYPE plain
  gmt coast -R"$region" -JX10.6i/6.2i -X0 -Y0 -Dl -A0/0/1 -Gwheat2 -Slightsteelblue1 -W0.5p,black -N1/0.25p,grey40
gmt end
# The renderer's crop may leave a column or row more; the picture is exactly its size, 24-bit colour, no metadata that changes from run to run.
convert builtin.png -alpha off -crop 3180x1860+0+0 +repage -strip -define png:exclude-chunks=date,time PNG24:"$out"
identify "$out"
