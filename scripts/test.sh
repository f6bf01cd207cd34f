#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/asan"

# The fuzz check (scripts/fuzz.sh --ci: the fuzz targets built with clang, the
# encoder's no-float checks on clang's objects, every target run about a minute
# on the corpus the machine keeps) goes on beside the passes below, in a
# process group of its own so that it ends with this script; its report comes last.
fuzz_log="$root/build/fuzz-ci.log"
mkdir -p "$root/build"
setsid "$root/scripts/fuzz.sh" --ci --seconds 60 --jobs "$(( ($(nproc) + 1) / 2 ))" >"$fuzz_log" 2>&1 &
fuzz_pid=$!
trap 'kill -- -"$fuzz_pid" 2>/dev/null || true' EXIT
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSV_SANITIZE=ON
cmake --build "$build" --parallel "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --no-tests=error --label-exclude xvfb
# The programs in their windows on virtual displays, a few at a time: each
# starts a whole program under the sanitizers and waits for its window.
ctest --output-on-failure --parallel 3 --no-tests=error --label-regex xvfb

# The threaded parts once more under ThreadSanitizer: the tests labelled tsan in
# the CMake files (wave output devices, the player, encoders sharing their tables,
# the message queues and cross-thread sends, menus and menu bars, the scheduler,
# the HTTP transfers and requests, the standard controls, the ringtone maker's
# player and conversion threads, the class library's dialogs ended from workers,
# the weather viewer's download worker, the character trainer's stroke animations,
# the vocabulary trainer's sessions on the sound library's mixer thread, the
# desktop tools' transfers and the launcher's application manager), in a tree of
# their own that builds only what they need (the target tsan_tests).
tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSV_TSAN=ON -DSV_SANITIZE=OFF
cmake --build "$tsan" --parallel "$(nproc)" --target tsan_tests
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
ctest --test-dir "$tsan" --output-on-failure --parallel "$(nproc)" --no-tests=error --label-regex '^tsan$'

if wait "$fuzz_pid"; then
    sed -n '/^fuzzing /,$p' "$fuzz_log"
else
    echo "the fuzz check failed:"
    tail -n 120 "$fuzz_log"
    exit 1
fi
