#!/usr/bin/env bash
# The pet scene in headless Chromium: time of one drawn and one skipped frame
# and heap growth while typing. Usage: bench-scene.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/.."
exec node bench/bench-scene.mjs "${1:-../../../build}"
