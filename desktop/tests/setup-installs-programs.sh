#!/usr/bin/env bash
# The setup launcher, run as people run it, starts the application manager
# on the description beside it; the manager copies the programs it names to
# the connected device. Compared with cmp.
#   setup-installs-programs.sh SETUPLAUNCHER CEAPPMGR
set -euo pipefail
launcher=$1
manager=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HANDHELD_HOST=headless
export HANDHELD_DEVICE=desktop
export HANDHELD_DEVICE_DIR="$work/desktop"
export HANDHELD_CONNECTED_DEVICE_DIR="$work/device"
mkdir -p "$work/desktop" "$work/device"

# Without the manager in the registry the launcher shows its message (and,
# headless, waits on it until stopped) and starts nothing.
timeout 5 "$launcher" 2>"$work/message.txt" || true
grep -q "Can not find ActiveSync" "$work/message.txt"
[ ! -e "$work/device/Program Files" ] || { echo "something was installed without a manager" >&2; exit 1; }

"$manager" --install
setup="$work/desktop/Program Files/SetupLauncher"
mkdir -p "$setup/Sample Program/res"
head -c 30000 /dev/urandom > "$setup/Sample Program/Sample Program.exe"
printf 'sound' > "$setup/Sample Program/res/1.wav"
printf '; the test programs\n[Programs]\nSample Program\n' > "$setup/install.ini"

# Started from another folder: the description beside the launcher is used.
(cd "$work" && "$launcher")
target="$work/device/Program Files/Sample Program"
for _ in $(seq 1 200); do
    [ -f "$target/res/1.wav" ] && break
    sleep 0.05
done
cmp "$setup/Sample Program/Sample Program.exe" "$target/Sample Program.exe"
cmp "$setup/Sample Program/res/1.wav" "$target/res/1.wav"

# A description that names a folder outside its own is refused.
printf '[Programs]\n../../etc\n' > "$work/bad.ini"
if "$manager" "$work/bad.ini" 2>/dev/null; then
    echo "a name that leads elsewhere was accepted" >&2
    exit 1
fi
echo "setup installs programs: ok"
