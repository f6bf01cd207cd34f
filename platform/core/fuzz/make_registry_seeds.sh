#!/usr/bin/env bash
# Writes small registry files into OUT, the registry fuzz target's seeds: every
# value form, escapes inside quotes, comments and line ends of both kinds.
#   make_registry_seeds.sh OUT
set -euo pipefail
out=$1
cat > "$out/forms.dat" <<'REG'
# The device registry.
registry 1
key "HKEY_CURRENT_USER\Software\ZORV"
value "Log" dword 1
value "Sound" sz "\My Documents\Song.mp3"
value "Path" expand_sz "%25app_path%25\Skins"
value "List" multi_sz "one%0000two%0000"
value "Data" binary 0a0b0c
value "None" binary -
value "Other" hex 7 410000004200000000000000
key "HKEY_LOCAL_MACHINE\Software\Vendor\Sub"
value "" sz "default %0022quoted%0022 %D83D%DE00"
REG
printf 'registry 1\r\nkey "HKEY_CLASSES_ROOT\\.mp3"\r\nvalue "" sz "audio"\r\nkey "HKEY_USERS\\a\\b\\c"\r\n' > "$out/crlf.dat"
printf 'registry 1\n' > "$out/empty.dat"
