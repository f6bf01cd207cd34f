#!/bin/sh
# Seeds of the dictionary text target: the test fixtures in GB and Big5 with
# their line ends of every kind, and a line at the bound.
#   make_seeds.sh OUT_FOLDER
set -eu
out=$1
here=$(dirname "$0")
iconv -f UTF-8 -t CP936 "$here/../tests/fixtures/cedict-sample.u8" | sed 's/$/\r/' > "$out/gb-crlf"
iconv -f UTF-8 -t CP950 "$here/../tests/fixtures/cedict-sample-big5.u8" > "$out/big5-lf"
printf 'a\rb\r\nc' > "$out/mixed-ends"
head -c 499 /dev/zero | tr '\0' 'x' > "$out/at-the-bound"
