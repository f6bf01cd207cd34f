#!/usr/bin/env bash
# The setup launcher, run as people run it, starts the application manager
# on the description beside it; the manager copies the programs it names to
# the connected device (compared with cmp). The shipped description names
# every device program of the suite; descriptions that are refused are
# shown to the user and install nothing.
#   setup-installs-programs.sh SETUPLAUNCHER CEAPPMGR DESKTOP_FOLDER
set -euo pipefail
launcher=$1
manager=$2
shipped=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HANDHELD_HOST=headless
export HANDHELD_DEVICE=desktop
export HANDHELD_DEVICE_DIR="$work/desktop"
export HANDHELD_CONNECTED_DEVICE_DIR="$work/device"
mkdir -p "$work/desktop" "$work/device"
fail() { echo "$1" >&2; exit 1; }

# Without the manager in the registry the launcher shows its message (and,
# headless, waits on it until stopped) and starts nothing.
timeout 5 "$launcher" 2>"$work/message.txt" || true
grep -q "Can not find ActiveSync" "$work/message.txt"
[ ! -e "$work/device/Program Files" ] || fail "something was installed without a manager"

"$manager" --install
setup="$work/desktop/Program Files/SetupLauncher"
mkdir -p "$setup/Sample Program/res"
head -c 30000 /dev/urandom > "$setup/Sample Program/Sample Program.exe"
printf 'sound' > "$setup/Sample Program/res/1.wav"
printf '; the test programs\n[Programs]\nSample Program\n' > "$setup/install.ini"

# Started from another folder: the description beside the launcher is used.
installed() {
    for _ in $(seq 1 200); do
        [ -f "$1" ] && return 0
        sleep 0.05
    done
    fail "not installed: $1"
}
(cd "$work" && "$launcher")
target="$work/device/Program Files/Sample Program"
installed "$target/res/1.wav"
cmp "$setup/Sample Program/Sample Program.exe" "$target/Sample Program.exe"
cmp "$setup/Sample Program/res/1.wav" "$target/res/1.wav"

# Written by another editor: UTF-16 with its byte-order mark, a lower-case
# section. The manager's message, shown to the user, goes to its error
# stream too (and the box waits, headless, until it is stopped).
rm -rf "$work/device/Program Files"
printf '[programs]\r\nSample Program\r\n' | iconv -f UTF-8 -t UTF-16 > "$setup/install.ini"
"$manager" '\Program Files\SetupLauncher\install.ini' >/dev/null
cmp "$setup/Sample Program/Sample Program.exe" "$target/Sample Program.exe"

# Refused: a name that leads elsewhere, one that holds a NUL (which would
# name the folder itself), a description that is missing.
rm -rf "$work/device/Program Files"
refused() {
    "$manager" "$1" 2>"$work/refused.txt" >/dev/null &
    local pid=$!
    for _ in $(seq 1 300); do
        grep -q "^\[Application Manager\]" "$work/refused.txt" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    grep -q "$2" "$work/refused.txt" || { cat "$work/refused.txt" >&2; fail "not told: $2"; }
    grep -q "^\[Application Manager\]" "$work/refused.txt" || fail "no message box for: $2"
    [ ! -e "$work/device/Program Files/Sample Program" ] || fail "installed despite: $2"
}
printf '[Programs]\n../../etc\n' > "$work/desktop/bad.ini"
refused '\bad.ini' "not a program folder name: ../../etc"
printf '[Programs]\nSample Program\0evil\n' > "$setup/install.ini"
refused '\Program Files\SetupLauncher\install.ini' 'not a program folder name: Sample Program\\0evil'
refused '\nowhere.ini' "cannot read the installation description"

# The shipped description, beside a folder for each program it names,
# installs every device program of the suite.
rm -rf "$work/device/Program Files"
cp "$shipped/Program Files/SetupLauncher/install.ini" "$setup/install.ini"
for name in Sarvello Nubaro Kalvisto Lexiphon; do
    mkdir -p "$setup/$name"
    printf '%s' "$name" > "$setup/$name/$name.exe"
done
(cd "$work" && "$launcher")
for name in Sarvello Nubaro Kalvisto Lexiphon; do
    installed "$work/device/Program Files/$name/$name.exe"
    cmp "$setup/$name/$name.exe" "$work/device/Program Files/$name/$name.exe"
done
echo "setup installs programs: ok"
