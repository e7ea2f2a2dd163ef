#!/usr/bin/env bash
# X key event to quorvel's callback, beside a bare X RECORD client, on a display of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-build}" && pwd)
latency=$(find "$build" -type f -name quorvel_xrecord_latency -perm -u+x | head -n 1)
if [[ -z $latency ]]; then
    echo "quorvel_xrecord_latency is not built in $build" >&2
    exit 1
fi
exec "$root/scripts/with-display" "$latency"
