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

# name | build target | executable in the build tree | what it is
programs=(
    "sarvello|Sarvello|ringtone/Sarvello|the ringtone maker"
    "kalvisto|Kalvisto|hanzi/Kalvisto|the Chinese character trainer"
    "control-gallery|control-gallery|tools/control-gallery/control-gallery|every control of the ringtone maker's skin engine on one form"
    "platform-gallery|platform-gallery|tools/platform-gallery/platform-gallery|the platform's own controls and dialogs, page by page"
    "controls-gallery-vocab|controls-gallery-vocab|tools/controls-gallery/controls-gallery-vocab|the trainers' control library, the vocabulary trainer's build"
    "controls-gallery-hanzi|controls-gallery-hanzi|tools/controls-gallery/controls-gallery-hanzi|the trainers' control library, the character trainer's build"
    "controls-gallery-desktop|controls-gallery-desktop|tools/controls-gallery/controls-gallery-desktop|the control library's desktop build, on the desktop device|desktop"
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
for entry in "${programs[@]}"; do
    IFS='|' read -r name t e _ d <<<"$entry"
    if [ "$name" = "$program_name" ]; then
        target=$t
        executable=$e
        program_device=$d
    fi
done
if [ -z "$target" ]; then
    echo "run.sh: no program named $program_name; the programs are:" >&2
    list_programs >&2
    exit 2
fi

device=pocketpc
screen=
zoom=2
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

# The copy in use: made whole on the first run; later runs replace the program
# folder but keep what the program wrote there (Settings.xml) and every other file.
made="$build/device"
used="$build/device-in-use"
program="Program Files/Sarvello"
kept=(Settings.xml)
if [ "$program_name" = kalvisto ]; then
    program="Program Files/Kalvisto"
    # What the trainer writes: its learning list, scores, settings and character list.
    kept=(llist.dat scores.dat kvsc.opt clist.dat)
fi
if [ ! -d "$used" ]; then
    cp -a "$made" "$used.new"
    mv "$used.new" "$used"
else
    rm -rf "$used/$program.new"
    cp -a "$made/$program" "$used/$program.new"
    for file in "${kept[@]}"; do
        if [ -f "$used/$program/$file" ]; then
            cp -p "$used/$program/$file" "$used/$program.new/"
        fi
    done
    rm -rf "$used/$program"
    mv "$used/$program.new" "$used/$program"
fi
echo "device folder: $used"

# The desktop tools run on a desktop folder of their own,
# build/release/desktop-in-use (its program files and sample dictionaries
# refreshed on every run), with the device folder above as the connected
# device; the launcher's device programs lie beside its install.ini.
case "$program_name" in
qorbainstaller | setuplauncher)
    cmake --build "$build" --parallel "$(nproc)" --target desktop_folder CEAPPMGR
    desktop_used="$build/desktop-in-use"
    mkdir -p "$desktop_used"
    cp -a "$build/desktop-folder/." "$desktop_used/"
    rm -rf "$desktop_used/Program Files/SetupLauncher/Sarvello"
    cp -a "$made/$program" "$desktop_used/Program Files/SetupLauncher/Sarvello"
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
exec "$build/$executable"
