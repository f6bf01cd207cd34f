#!/usr/bin/env bash
# Builds the release tree and the device folder, then starts one program of
# the suite in a window, by name (the ringtone maker when none is given): a
# Pocket PC, 240x320 at twice the size, unless told otherwise. --smartphone
# picks the Smartphone profile (with a 240x320 screen unless --screen names
# another), --screen WxH the screen size, --zoom N the window's pixels per
# device pixel.
#
#   scripts/run.sh [PROGRAM] [--smartphone] [--screen WxH] [--zoom N]
#   scripts/run.sh --list
#
# The program runs on build/release/device-in-use, a copy of the built device
# folder that is kept between runs: the settings and the ringtones made stay,
# the program files are refreshed on every run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    echo "usage: scripts/run.sh [PROGRAM] [--smartphone] [--screen WxH] [--zoom N]   (scripts/run.sh --list names the programs)" >&2
    exit 2
}

# name | build target | executable in the build tree | what it is | device profile
# (the asked one when empty) | program folder under "Program Files" (Sarvello when
# empty) | the files the program writes there, kept from run to run
programs=(
    "sarvello|Sarvello|ringtone/Sarvello|the ringtone maker|||Settings.xml"
    "kalvisto|Kalvisto|hanzi/Kalvisto|the Chinese character trainer||Kalvisto|llist.dat scores.dat kvsc.opt clist.dat"
    "skin-form-gallery|skin-form-gallery|tools/skin-form-gallery/skin-form-gallery|every control of the ringtone maker's skin engine on one form"
    "platform-gallery|platform-gallery|tools/platform-gallery/platform-gallery|the platform's own controls and dialogs, page by page"
    "controls-gallery-vocab|controls-gallery-vocab|tools/controls-gallery/controls-gallery-vocab|the trainers' control library, the vocabulary trainer's build"
    "controls-gallery-hanzi|controls-gallery-hanzi|tools/controls-gallery/controls-gallery-hanzi|the trainers' control library, the character trainer's build"
    "controls-gallery-desktop|controls-gallery-desktop|tools/controls-gallery/controls-gallery-desktop|the control library's desktop build, on the desktop device|desktop"
    "nubaro|Nubaro|weather/Nubaro|the weather viewer, against the fixture weather service started with it||Nubaro|stations.dat search_stations.dat settings.dat"
    "lexiphon|lexiphon_device|vocab/Lexiphon|the audio vocabulary trainer, on the sample word files||Lexiphon|mlxp.opt wfi.lxp data"
    "qorbainstaller|QorbaInstaller|desktop/QorbaInstaller|the dictionary installer, on a desktop with the device connected|desktop"
    "setuplauncher|SetupLauncher|desktop/SetupLauncher|the setup launcher: the device programs to the connected device|desktop"
)

list_programs() {
    for entry in "${programs[@]}"; do
        IFS='|' read -r name _ _ what _ <<<"$entry"
        printf '  %-26s %s\n' "$name" "$what"
    done
}

program_name=sarvello
if [ $# -gt 0 ] && [[ "$1" != -* ]]; then
    program_name=$(echo "$1" | tr '[:upper:]' '[:lower:]')
    shift
fi
if [ "${1:-}" = --list ]; then
    list_programs
    exit 0
fi
target=
executable=
program_device=
program_folder=Sarvello
program_kept=
for entry in "${programs[@]}"; do
    IFS='|' read -r name t e _ d f k <<<"$entry"
    if [ "$name" = "$program_name" ]; then
        target=$t
        executable=$e
        program_device=$d
        program_folder=${f:-Sarvello}
        program_kept=$k
    fi
done
if [ -z "$target" ]; then
    echo "run.sh: no program named $program_name; the programs are:" >&2
    list_programs >&2
    exit 2
fi

device=pocketpc
screen=
zoom=
while [ $# -gt 0 ]; do
    case "$1" in
    --smartphone) device=smartphone ;;
    --pocketpc) device=pocketpc ;;
    --screen)
        [ $# -ge 2 ] || usage
        [[ "$2" =~ ^[0-9]+x[0-9]+$ ]] || { echo "run.sh: --screen takes WxH, such as 240x320" >&2; exit 2; }
        screen=$2
        shift ;;
    --zoom)
        [ $# -ge 2 ] || usage
        [[ "$2" =~ ^[1-8]$ ]] || { echo "run.sh: --zoom takes 1 to 8" >&2; exit 2; }
        zoom=$2
        shift ;;
    -h | --help) usage ;;
    *) echo "run.sh: unknown option $1" >&2; usage ;;
    esac
    shift
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display: run it as xvfb-run -a scripts/run.sh (Debian package xvfb), or from a desktop session" >&2
    exit 1
fi

"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSV_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)" --target "$target" device_folder

# The copy in use: made whole on the first run; later runs add what it lacks
# (a new program's folder, new sample files), refresh the program's folder and
# keep what the program wrote there (its kept files) and every other file.
made="$build/device"
used="$build/device-in-use"
program="Program Files/$program_folder"
if [ ! -d "$used" ]; then
    cp -a "$made" "$used.new"
    mv "$used.new" "$used"
else
    cp -a -n "$made/." "$used/"
    stash=$(mktemp -d)
    for file in $program_kept; do
        if [ -e "$used/$program/$file" ]; then
            cp -a "$used/$program/$file" "$stash/"
        fi
    done
    mkdir -p "$used/$program"
    if [ -d "$made/$program" ]; then
        cp -a "$made/$program/." "$used/$program/"
    fi
    cp -a "$stash/." "$used/$program/"
    rm -rf "$stash"
fi
# A program's own files built beside the device folder (Lexiphon's pictures, sounds and help page).
if [ -d "$build/program-folders/$program_folder" ]; then
    cp -a "$build/program-folders/$program_folder/." "$used/$program/"
fi
echo "device folder: $used"

# The desktop tools run on a desktop folder of their own,
# build/release/desktop-in-use (its program files and sample dictionaries
# refreshed on every run), with the device folder above as the connected
# device; the launcher's device programs lie beside its install.ini.
case "$program_name" in
qorbainstaller | setuplauncher)
    cmake --build "$build" --parallel "$(nproc)" --target desktop_folder CEAPPMGR lexiphon_device
    desktop_used="$build/desktop-in-use"
    mkdir -p "$desktop_used"
    cp -a "$build/desktop-folder/." "$desktop_used/"
    # Each device program's folder as the device folder has it (Lexiphon's
    # with its own files built beside it; the weather viewer brings none).
    for name in Sarvello Nubaro Kalvisto Lexiphon; do
        rm -rf "$desktop_used/Program Files/SetupLauncher/$name"
        mkdir -p "$desktop_used/Program Files/SetupLauncher/$name"
        if [ -d "$made/Program Files/$name" ]; then
            cp -a "$made/Program Files/$name/." "$desktop_used/Program Files/SetupLauncher/$name/"
        fi
        if [ -d "$build/program-folders/$name" ]; then
            cp -a "$build/program-folders/$name/." "$desktop_used/Program Files/SetupLauncher/$name/"
        fi
    done
    mkdir -p "$used/Program Files/Morvane's Chinese Dictionary"
    HANDHELD_DEVICE_DIR="$desktop_used" "$build/platform/desktop/CEAPPMGR" --install
    export HANDHELD_CONNECTED_DEVICE_DIR="$used"
    echo "desktop folder: $desktop_used"
    used="$desktop_used"
    # The installer's window stands at y 224 and is 551 high.
    if [ -z "$screen" ]; then
        screen=1024x768
    fi
    ;;
esac

export HANDHELD_DEVICE_DIR="$used"
# A desktop program runs on the desktop device whatever was asked.
if [ -n "$program_device" ]; then
    device=$program_device
fi
export HANDHELD_DEVICE="$device"
export HANDHELD_HOST=window
# A handheld screen is shown at twice its size, a desktop one as it is.
if [ -z "$zoom" ]; then
    zoom=2
    [ "$device" = desktop ] && zoom=1
fi
export HANDHELD_ZOOM="$zoom"
# The program's skins are drawn for 240x320, 320x240 and 240x240 screens, so a
# Smartphone gets the 240x320 one rather than the profile's own 176x220.
if [ -z "$screen" ] && [ "$device" = smartphone ]; then
    screen=240x320
fi
if [ -n "$screen" ]; then
    export HANDHELD_SCREEN="$screen"
else
    unset HANDHELD_SCREEN
fi
if [ "$program_name" != nubaro ]; then
    exec "$build/$executable"
fi

# The weather viewer: the fixture service on a free local port for as long as
# the program runs, and the viewer's ServiceHost setting pointed at it.
mkdir -p "$used/Program Files/Nubaro" "$used/Windows"
service_log=$(mktemp)
python3 "$root/tools/weather-service/fixture_server.py" --port 0 >"$service_log" &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; rm -f "$service_log"' EXIT
port=
for _ in $(seq 1 100); do
    port=$(head -n 1 "$service_log" | tr -dc '0-9')
    [ -n "$port" ] && break
    kill -0 "$service_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "run.sh: the fixture weather service did not start" >&2
    exit 1
fi
python3 - "$used/Windows/registry.dat" "127.0.0.1:$port" <<'PY'
import os, sys
path, host = sys.argv[1], sys.argv[2]
key = 'key "HKEY_CURRENT_USER\\Software\\Nubaro"'
lines = open(path, encoding="utf-8").read().splitlines() if os.path.exists(path) else ["registry 1"]
out, in_key, placed = [], False, False
for line in lines:
    if line.startswith("key "):
        in_key = line.lower() == key.lower()
        out.append(line)
        if in_key:
            out.append('value "ServiceHost" sz "%s"' % host)
            placed = True
        continue
    if in_key and line.lower().startswith('value "servicehost" '):
        continue
    out.append(line)
if not placed:
    out += [key, 'value "ServiceHost" sz "%s"' % host]
tmp = path + ".new"
with open(tmp, "w", encoding="utf-8") as f:
    f.write("\n".join(out) + "\n")
os.replace(tmp, path)
PY
echo "weather service: 127.0.0.1:$port"
"$build/$executable"
