#!/usr/bin/env bash
# X key event to quorvel's callback, beside a bare X RECORD client, on a display of its own.
exec "$(dirname "$0")/../../scripts/on-display-built" quorvel_xrecord_latency "${1:-build}"
