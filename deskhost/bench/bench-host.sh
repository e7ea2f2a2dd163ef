#!/usr/bin/env bash
# Memory and CPU of one host window (400 × 340, transparent) on a display of its own: a blank page,
# and a three.js sphere drawn at 30 and at 60 frames per second (measure-window.sh says how).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [[ ${1:-} != --on-display ]]; then
    build=$(cd "${1:-build}" && pwd)
    host=$(find "$build" -type f -name deskhost_bench_host -perm -u+x | head -n 1)
    if [[ -z $host ]]; then
        echo "deskhost_bench_host is not built in $build" >&2
        exit 1
    fi
    exec "$root/scripts/with-display" bash "$0" --on-display "$host"
fi
host=$2
source "$here/measure-window.sh"

measure "blank transparent page" "$host" "scene=blank"
measure "sphere at 30 fps" "$host" "scene=sphere&fps=30"
measure "sphere at 60 fps" "$host" "scene=sphere&fps=60"
