#!/usr/bin/env bash
# Builds and starts the suite's main program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSV_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"
exec "$build/tools/suite-info" "$@"
