#!/usr/bin/env bash
# Writes small pictures of the kinds asked for into OUT with ImageMagick, the
# seeds of a fuzz target: the depths, palettes, codings and layouts the readers take.
#   make_seeds.sh bmp|gif|jpeg|png... OUT
set -euo pipefail
out=${!#}
im() { convert -size 13x7 "$@"; }
src=(gradient:red-blue)
for kind in "${@:1:$#-1}"; do
case "$kind" in
bmp)
    im "${src[@]}" -type truecolor "BMP3:$out/rgb24.bmp"
    im "${src[@]}" -alpha set -channel A -evaluate set 50% -define bmp:format=bmp4 "BMP:$out/argb32.bmp"
    convert hald:2 -type palette -compress none "BMP3:$out/pal8.bmp"
    im "${src[@]}" -colors 12 -depth 4 -type palette "BMP3:$out/pal4.bmp"
    im "${src[@]}" -monochrome "BMP3:$out/mono1.bmp"
    convert hald:2 -type palette -compress rle "BMP3:$out/rle8.bmp"
    im "${src[@]}" -define bmp:subtype=RGB565 "BMP:$out/rgb565.bmp"
    ;;
gif)
    im "${src[@]}" -colors 8 "$out/plain.gif"
    im "${src[@]}" -colors 8 -interlace GIF "$out/interlaced.gif"
    im "${src[@]}" -colors 4 -transparent blue "$out/transparent.gif"
    convert -size 9x5 xc:red xc:green -delay 10 -loop 0 "$out/frames.gif"
    convert -size 9x5 xc:navy -page 16x12+3+4 "$out/offset.gif"
    ;;
jpeg)
    im "${src[@]}" -quality 60 "$out/baseline.jpg"
    im "${src[@]}" -quality 60 -interlace JPEG "$out/progressive.jpg"
    im "${src[@]}" -colorspace Gray -quality 70 "$out/grey.jpg"
    im "${src[@]}" -sampling-factor 2x2 -quality 50 "$out/subsampled.jpg"
    im "${src[@]}" -colorspace CMYK -quality 50 "$out/cmyk.jpg"
    ;;
png)
    im "${src[@]}" "PNG24:$out/rgb.png"
    im "${src[@]}" -alpha set -channel A -evaluate set 40% "PNG32:$out/rgba.png"
    im "${src[@]}" -colors 6 "PNG8:$out/palette.png"
    im "${src[@]}" -colorspace Gray "PNG:$out/grey.png"
    im "${src[@]}" -depth 16 "PNG48:$out/deep.png"
    im "${src[@]}" -interlace PNG "PNG24:$out/interlaced.png"
    im "${src[@]}" -colors 4 -transparent blue "PNG8:$out/trns.png"
    ;;
*)
    echo "make_seeds.sh: no kind $kind" >&2
    exit 2
    ;;
esac
done
