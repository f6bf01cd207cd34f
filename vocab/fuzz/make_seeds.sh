#!/bin/sh
# Seeds of the trainer's files' fuzzer: a small word file, an index, a score
# file and an options file, written by the tests' Python writer.
set -e
out=$1
py=tests/vocab_files.py
printf '%s\n' '[["\u4e66_\u66f8", "sh\u016b", "book", "", "52494646"], ["a_b", "x", "", "", ""]]' | python3 $py words write "$out/words.xwf"
printf '%s\n' '["\\My Documents\\LXPN\\words.xwf"]' | python3 $py index write "$out/index.lxp"
printf '%s\n' '{"scores": [[0, 1, 0, 0, 0], [1, 1, 1, 1, 1]], "completed": 1, "list": [0]}' | python3 $py scores write "$out/scores.sf"
python3 $py options write "$out/options.opt" 1 0 0 1 1 3
