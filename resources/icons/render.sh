#!/bin/sh
# Renders the PNG pictures from their SVG sources (ImageMagick). Run after changing an SVG;
# the PNGs are checked in, so building needs no renderer.
set -eu
cd "$(dirname "$0")"
render() { # svg size png
    /usr/bin/convert -background none -density 1536 "MSVG:$1" -filter Box -resize "$2x$2" "$3"
}
for name in add remove scan clear copy find all none invert delete; do
    render "$name.svg" 16 "$name.png"
    render "$name.svg" 32 "$name@2x.png"
done
for size in 16 32 48 64 128 256; do
    render trawlix.svg "$size" "trawlix-$size.png"
done
