#!/bin/sh
# The seeds of the resource module target: the control library's modules as
# the build draws them, and a small one of two pictures.
#   make_module_seeds.sh SOURCE_DIR OUT
set -eu
src="$1"
out="$2"
gen="$src/tools/module-gen/module_gen.py"
python3 "$gen" "$src/assets/modules/ag.txt" "$out/ag.dll"
python3 "$gen" "$src/assets/modules/picmain.txt" "$out/picmain.dll"
python3 "$gen" "$src/assets/modules/ag-desktop.txt" "$out/ag-desktop.dll"
printf '810 caption_bar\n7200 dropdown_arrow\n' >"$out/small.txt"
python3 "$gen" "$out/small.txt" "$out/small.dll"
rm "$out/small.txt"
