#!/usr/bin/env bash
# `make run`: starts the pet. On a desktop (DISPLAY set) the program runs in the foreground until
# Ctrl+C or the menu's quit. Without a display it runs on a private one, types a few keys and saves
# a screenshot of the pet to out/pet.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
program="$build/apps/desktop/shell/tovikin"

if [[ -n ${DISPLAY:-} ]]; then
    exec "$program"
fi

mkdir -p "$root/out"
echo "No display: starting the pet on a private one (Xvfb) for a screenshot."
exec "$root/scripts/with-display" bash "$root/scripts/pet-screenshot.sh" "$program" "$root/out/pet.png"
