#!/usr/bin/env bash
# Runs inside scripts/with-display: starts the program with a data folder of its own, waits until
# the pet is drawn, types a few keys and saves the pet window as a PNG image.
#   pet-screenshot.sh PROGRAM OUTPUT.png
set -euo pipefail
program=$1
output=$2
data=$(mktemp -d)
log="$data/stderr.txt"
# Ending the program is the plan, so the status of its end is not the script's.
cleanup() {
    if [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null; then
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$data"
}
trap cleanup EXIT

NO_AT_BRIDGE=1 XDG_DATA_HOME="$data" "$program" 2>"$log" &
pid=$!

# Polls `condition` every fifth of a second for up to 30 seconds.
wait_for() {
    local tries=150
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || { echo "the program ended:" >&2; cat "$log" >&2; exit 1; }
        ((--tries)) || { echo "gave up waiting for: $*" >&2; cat "$log" >&2; exit 1; }
        sleep 0.2
    done
}
pet_window() { window=$(xdotool search --onlyvisible --pid "$pid" --name '^Tovikin$' 2>/dev/null | head -n 1) && [[ -n $window ]]; }
# The page has drawn once the window holds more than one colour.
drawn() { [[ $(import -window "$window" -format '%k' info:- 2>/dev/null) -gt 1 ]]; }

wait_for pet_window
wait_for drawn
xdotool type --delay 120 'hello tovikin'
import -window "$window" "$output"
echo "The pet came up; its window is saved in $output"
