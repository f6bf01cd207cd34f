#!/bin/sh
# Draws every golden picture of the three builds again, one shared copy of
# each and a build's own where it differs:
#   controls/tests/update-golden.sh build/asan
# Look at every changed picture before committing it.
set -eu
build="$1"
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$here/golden"
for b in vocab hanzi desktop; do
    SV_UPDATE_GOLDEN=1 "$build/controls/controls_${b}_tests" >/dev/null || true
done
cd "$here/golden"
# The shared copy is the first build's picture; a build keeps its own only
# where it differs from that (pixel for pixel, by ImageMagick's compare).
for f in vocab/*.png hanzi/*.png desktop/*.png; do
    [ -e "$f" ] || continue
    n=$(basename "$f")
    [ -e "$n" ] || cp "$f" "$n"
    for b in vocab hanzi desktop; do
        if [ -e "$b/$n" ] && [ "$(compare -metric AE "$n" "$b/$n" null: 2>&1)" = 0 ]; then
            rm "$b/$n"
        fi
    done
done
