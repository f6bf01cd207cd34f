#!/usr/bin/env bash
# Writes small zip archives into OUT, the zip reader's seeds: Info-ZIP's zip
# (stored, with folders and extra fields), Python's zipfile (stored and deflated
# entries mixed), and any archives given before OUT (skins, made by the skin compiler).
#   make_zip_seeds.sh [ARCHIVE...] OUT
set -euo pipefail
out=${!#}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/pics/deep"
printf 'skin' > "$work/tree/a.skin"
printf 'BM....' > "$work/tree/pics/x.bmp"
: > "$work/tree/pics/deep/empty"
printf 'Readme\r\n' > "$work/tree/ReadMe.TXT"
(cd "$work/tree" && zip -0 -r -q -X "$out/stored.zip" . && zip -0 -q "$out/extra.zip" a.skin ReadMe.TXT)
python3 - "$out/mixed.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr(zipfile.ZipInfo("a.skin"), b"stored" * 3, compress_type=zipfile.ZIP_STORED)
    z.writestr(zipfile.ZipInfo("c.txt"), b"text " * 20, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr(zipfile.ZipInfo("d.bin"), bytes(range(16)), compress_type=zipfile.ZIP_STORED)
PY
for archive in "${@:1:$#-1}"; do
    cp "$archive" "$out/"
done
