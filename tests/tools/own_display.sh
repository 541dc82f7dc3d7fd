#!/usr/bin/env bash
# Runs a command on a virtual display of its own, which it stops afterwards.
# usage: own_display.sh <command> [arguments...]
#
# Test processes run side by side, and on a shared display a window of one test can take the
# input focus, the clipboard or a pop-up's place from another at any moment. Xvfb picks a free
# display number itself (-displayfd), so starting many at once cannot collide.
set -u
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
stop() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Xvfb writes the display's number once it accepts clients, or closes the pipe if it fails.
if ! read -r -t 60 number <"$dir/display" || [ -z "$number" ]; then
    echo "own_display.sh: Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"
unset XAUTHORITY
"$@"
