#!/usr/bin/env bash
# Writes language files into OUT, the seeds of the language file fuzz target:
# the files given before OUT (the program's own, UTF-16 with the mark, as the
# build writes them) and short narrow ones with every form of entry.
#   make_language_seeds.sh [FILE...] OUT
set -euo pipefail
out=${!#}
for file in "${@:1:$#-1}"; do
    cp "$file" "$out/"
done
printf '// comment\r\nMenu_Exit   Exit\r\nKey= text after the sign\r\nAlone\r\n\r\n  next line\r\n//x y\n' > "$out/forms.lng"
printf 'Caf\xe9 Stra\xdfe\nLast' > "$out/narrow.lng"
