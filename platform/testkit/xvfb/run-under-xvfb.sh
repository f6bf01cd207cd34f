#!/bin/sh
# Runs a test program under a virtual X display of its own; exits 77 (skipped)
# where the display tools are not installed.
for tool in xvfb-run xauth xdotool import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is missing (Debian packages xvfb, xauth, xdotool, imagemagick), so the windowed host is not tested here"
        exit 77
    fi
done
exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$@"
