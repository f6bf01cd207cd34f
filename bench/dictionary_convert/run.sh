#!/usr/bin/env bash
# The installer's conversion of the whole sample dictionary (both editions),
# in bytes of input per second, next to iconv converting the same file to
# UTF-16LE in the same run. Release build in build/release.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSV_TESTS=ON >/dev/null
cmake --build "$build" --parallel 6 --target dictionary-convert-bench cedict_sample >/dev/null
bench="$build/bench/dictionary_convert/dictionary-convert-bench"
for edition in "cedict.gb 936 CP936" "cedict.b5 950 CP950"; do
    set -- $edition
    file="$build/cedict/$1"
    echo "$1 ($(stat -c %s "$file") bytes):"
    echo "  installer: $("$bench" "$file" "$2" 3)"
    echo "  iconv:     $(python3 - "$file" "$3" <<'PY'
import os, subprocess, sys, time
path, encoding = sys.argv[1], sys.argv[2]
best = min(
    (lambda t0: (subprocess.run(["iconv", "-f", encoding, "-t", "UTF-16LE", path], stdout=subprocess.DEVNULL, check=True), time.perf_counter() - t0)[1])(time.perf_counter())
    for _ in range(3))
print(f"{os.path.getsize(path)} bytes in {best:.3f} s: {os.path.getsize(path) / best / 1e6:.1f} MB/s")
PY
)"
done
