#!/usr/bin/env bash
# Input capture on the real host, on a display of its own: the tap callback to the GTK host, a
# key pressed through XTest to the page's listener, and a storm of key events into running capture.
exec "$(dirname "$0")/../../../../scripts/on-display-built" tovikin_input_live_bench "${1:-build}"
