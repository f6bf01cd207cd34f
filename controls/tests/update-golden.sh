#!/bin/sh
# Draws every golden picture of the three builds again, one shared copy of
# each and a build's own where it differs:
#   controls/tests/update-golden.sh build/asan
# A picture that is not drawn again (its test failed before it, or is gone)
# stays as it was. Look at every changed picture before committing it.
set -eu
build="$1"
here=$(cd "$(dirname "$0")" && pwd)
golden="$here/golden"
old=$(mktemp -d)
# Kept where the script stops half-way.
trap '[ -d "$old" ] && echo "the pictures as they were: $old/golden" >&2' EXIT
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# The builds draw into an empty folder; the pictures as they were wait aside.
mkdir -p "$golden"
cp -a "$golden" "$old/golden"
find "$golden" -name '*.png' -delete
for b in vocab hanzi desktop; do
    SV_UPDATE_GOLDEN=1 "$build/controls/controls_${b}_tests" >/dev/null || true
done
cd "$golden"
# What each build drew, before the copies that match are dropped.
for b in vocab hanzi desktop; do
    ls "$b" 2>/dev/null >"$old/drawn-$b" || : >"$old/drawn-$b"
done
# The shared copy is the first build's picture; a build keeps its own only
# where it differs from that (pixel for pixel, by ImageMagick's compare).
for f in vocab/*.png hanzi/*.png desktop/*.png; do
    [ -e "$f" ] || continue
    n=$(basename "$f")
    [ -e "$n" ] || cp "$f" "$n"
    for b in vocab hanzi desktop; do
        if [ -e "$b/$n" ] && same "$n" "$b/$n"; then
            rm "$b/$n"
        fi
    done
done

cd "$old/golden"
for n in $(ls *.png */*.png 2>/dev/null | xargs -n1 basename | sort -u); do
    if [ ! -e "$golden/$n" ]; then
        # Drawn by no build: every copy of it as it was.
        [ -e "$n" ] && cp "$n" "$golden/$n"
        for b in vocab hanzi desktop; do
            [ -e "$b/$n" ] && mkdir -p "$golden/$b" && cp "$b/$n" "$golden/$b/$n"
        done
        continue
    fi
    # A build that had its own picture and drew none now keeps it.
    for b in vocab hanzi desktop; do
        if [ -e "$b/$n" ] && ! grep -qx "$n" "$old/drawn-$b" && ! same "$golden/$n" "$b/$n"; then
            mkdir -p "$golden/$b"
            cp "$b/$n" "$golden/$b/$n"
        fi
    done
done
cd "$here"
rm -rf "$old"
