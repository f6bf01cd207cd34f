#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan and UBSan, libFuzzer) and runs them.
#
#   scripts/fuzz.sh [--seconds N] [--jobs J] [--corpus DIR] [--slow S] [--timeout T]
#                   [--list] [--ci] [TARGET...]
#
# Every target runs N seconds (60 by default), J at a time (half the processors),
# all of them or those named (see --list). Each keeps what it learns in
# DIR/corpus/<target> (DIR: $SV_FUZZ_CORPUS, else ~/.cache/handheld-fuzz), beside
# the seeds the build made. An input that crashes, leaks, trips a sanitizer,
# runs T seconds (30) or takes longer than S seconds (3) is a finding: it is kept
# in DIR/findings/<target>/ and the script fails. Replay one with
# build/fuzz/fuzz/<target>/fuzz_<target> FILE.
# --ci: the check of CI: the corpus is kept where the machine keeps one (as
# above, when that folder can be written; else a fresh one in a temporary
# folder), and the encoder's no-float checks run on its clang objects.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds=60
jobs=$(( ($(nproc) + 1) / 2 ))
store=${SV_FUZZ_CORPUS:-${XDG_CACHE_HOME:-$HOME/.cache}/handheld-fuzz}
slow=3
timeout=30
ci=0
list=0
wanted=()
while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --corpus) store=$2; shift 2 ;;
    --slow) slow=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --ci) ci=1; shift ;;
    --list) list=1; shift ;;
    -h | --help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) wanted+=("$1"); shift ;;
    esac
done

# The runs' folders (the targets' device folders among them) in memory where
# the machine has it: targets that write files on every input then run at the
# speed of their code.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$ci" -eq 1 ] && ! mkdir -p "$store" 2>/dev/null; then
    store="$work/store"
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSV_SANITIZE=ON -DSV_FUZZ=ON -DSV_TESTS=$([ "$ci" -eq 1 ] && echo ON || echo OFF) >/dev/null
if [ "$ci" -eq 1 ]; then
    # What the fuzz targets need is most of the project; the tests are left to the other passes.
    cmake --build "$build" --parallel "$jobs" --target fuzz audio_encoder mp3enc_float_canary_sse mp3enc_float_canary_x87
    ctest --test-dir "$build/audio/encoder" --output-on-failure -R 'float' --no-tests=error
else
    cmake --build "$build" --parallel "$jobs" --target fuzz
fi

mapfile -t all < <(cd "$build/fuzz" && ls -d */ | tr -d / | while read -r t; do [ -f "$t/target.txt" ] && echo "$t"; done)
if [ "$list" -eq 1 ]; then
    printf '%s\n' "${all[@]}"
    exit 0
fi
[ ${#wanted[@]} -eq 0 ] && wanted=("${all[@]}")
for t in "${wanted[@]}"; do
    if [ ! -f "$build/fuzz/$t/target.txt" ]; then
        echo "fuzz.sh: no target $t (--list shows them)" >&2
        exit 2
    fi
done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp

# A corpus past this many inputs is merged down to those that still add coverage.
merge_above=2000

run_one() {
    local t=$1 binary seeds max_len dict
    binary=$(sed -n 's/^binary=//p' "$build/fuzz/$t/target.txt")
    seeds=$(sed -n 's/^seeds=//p' "$build/fuzz/$t/target.txt")
    max_len=$(sed -n 's/^max_len=//p' "$build/fuzz/$t/target.txt")
    dict=$(sed -n 's/^dict=//p' "$build/fuzz/$t/target.txt")
    local corpus="$store/corpus/$t" findings="$store/findings/$t" artifacts="$work/$t.artifacts"
    mkdir -p "$corpus" "$findings" "$artifacts" "$work/$t"
    local options=(-max_len="$max_len" -timeout="$timeout" -report_slow_units="$slow" -rss_limit_mb=2560
                   -print_final_stats=1 -artifact_prefix="$artifacts/")
    [ -n "$dict" ] && options+=(-dict="$dict")
    if [ "$(find "$corpus" -type f | wc -l)" -gt "$merge_above" ]; then
        mkdir -p "$work/$t.merged"
        if (cd "$work/$t" && TMPDIR="$work/$t" "$binary" -merge=1 "${options[@]}" "$work/$t.merged" "$corpus") >"$work/$t.merge.log" 2>&1; then
            rm -rf "$corpus" && mv "$work/$t.merged" "$corpus"
        fi
    fi
    # Each run has temporary folders of its own (its device folder among them).
    if (cd "$work/$t" && TMPDIR="$work/$t" "$binary" -max_total_time="$seconds" "${options[@]}" "$corpus" "$seeds") >"$work/$t.log" 2>&1; then
        echo "pass" >"$work/$t.result"
    else
        echo "fail" >"$work/$t.result"
    fi
    # A slow input does not stop the run: it is a finding all the same.
    if compgen -G "$artifacts/*" >/dev/null; then
        cp "$artifacts"/* "$findings"/
        compgen -G "$artifacts/slow-unit-*" >/dev/null && echo "slow" >"$work/$t.result"
    fi
    true
}

echo "fuzzing ${#wanted[@]} targets for ${seconds} s each, $jobs at a time (inputs slower than ${slow} s are findings)"
running=0
for t in "${wanted[@]}"; do
    run_one "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait || true

failed=0
for t in "${wanted[@]}"; do
    log="$work/$t.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    result=$(cat "$work/$t.result" 2>/dev/null || echo fail)
    if [ "$result" = pass ]; then
        printf '  %-18s %9s inputs, %6s a second, coverage %5s, nothing found\n' "$t" "${runs:-?}" "${rate:-?}" "${cov:-?}"
        continue
    fi
    failed=1
    if [ "$result" = slow ]; then
        printf '  %-18s FOUND an input slower than %s s; it is in %s\n' "$t" "$slow" "$store/findings/$t"
        grep -m1 -A2 'Slowest unit' "$log" | sed 's/^/      /'
    else
        printf '  %-18s FOUND a fault; the input is in %s\n' "$t" "$store/findings/$t"
        { grep -E -m1 -B8 -A50 'ERROR: |runtime error: ' "$log" || tail -40 "$log"; } | sed 's/^/      /'
    fi
    if [ "$ci" -eq 1 ]; then
        # CI's machine may not keep the findings: show the inputs themselves.
        for f in "$work/$t.artifacts"/*; do
            [ -f "$f" ] && { echo "      input $(basename "$f") as hex:"; od -An -tx1 -v "$f" | head -40 | sed 's/^/      /'; }
        done
    fi
done
exit "$failed"
