#!/usr/bin/env bash
# The installer's conversion of the whole sample dictionary (both editions)
# beside iconv converting the same file to UTF-16LE, in the same run, with the
# memory each took. Release build in build/release.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSV_TESTS=ON >/dev/null
cmake --build "$build" --parallel 6 --target dictionary-convert-bench cedict_sample >/dev/null
bench="$build/bench/dictionary_convert/dictionary-convert-bench"
"$bench" "$build/cedict/cedict.gb" 936 "${1:-7}"
"$bench" "$build/cedict/cedict.b5" 950 "${1:-7}"
