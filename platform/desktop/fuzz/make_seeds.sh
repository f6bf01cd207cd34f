#!/bin/sh
# Seeds of the installation description's fuzzer: descriptions as the suite's
# setup writes them, with comments, other sections and line ends of both kinds.
set -e
out=$1
printf '[Programs]\nSarvello\nKalvisto\n' > "$out/both.ini"
printf '; the suite\r\n[Setup]\r\nName=Suite\r\n\r\n[Programs]\r\n  Sarvello  \r\n# more\r\n' > "$out/commented.ini"
printf '[Programs]\nSarvello\n[Other]\nKalvisto\n[Programs]\nreadme.txt\n' > "$out/sections.ini"
