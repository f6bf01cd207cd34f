#!/bin/sh
# Fails when an object of the encoder's per-frame path holds a floating-point instruction
# (MMX/SSE/AVX registers or the x87 unit). $1: the file names of the path, $2: every object of the
# library; both lists separated by ';'.
set -eu
files=$(echo "$1" | tr ';' ' ')
objects=$(echo "$2" | tr ';' ' ')
checked=0
# Vector and mask registers, or an instruction of the x87 unit (every x87 mnemonic starts with f).
float_code='%[xyz]?mm[0-9]|%k[0-7]|%st(\(|\b)|^ *[0-9a-f]+:[[:space:]]+f[a-z0-9]*([[:space:]]|$)'
for f in $files; do
    for o in $objects; do
        case "$o" in
        */"$f".o | */"$f".obj)
            checked=$((checked + 1))
            if objdump -d --no-show-raw-insn "$o" | grep -E "$float_code" >/dev/null; then
                echo "floating point in $o:"
                objdump -d --no-show-raw-insn "$o" | grep -E "$float_code" | head
                exit 1
            fi
            ;;
        esac
    done
done
count=$(echo $files | wc -w)
if [ "$checked" -ne "$count" ]; then
    echo "found $checked of $count objects"
    exit 1
fi
echo "$checked objects without floating point"
