#!/usr/bin/env bash
# Input capture on the real host, on a display of its own: the tap callback to the GTK host, and
# a storm of key events into running capture.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
build=$(cd "${1:-build}" && pwd)
bench=$(find "$build" -type f -name tovikin_input_live_bench -perm -u+x | head -n 1)
if [[ -z $bench ]]; then
    echo "tovikin_input_live_bench is not built in $build" >&2
    exit 1
fi
exec "$root/scripts/with-display" "$bench"
