#!/usr/bin/env bash
# A build of an unchanged tree does nothing: after a build, `make build` runs no page build and
# embeds, compiles and links nothing.
#   unchanged-build-test.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

make -C "$root" build BUILD_DIR="$build" >"$log" 2>&1 || { cat "$log"; exit 1; }
if grep -E 'vite build|Embedding|Generating|Building|Linking' "$log"; then
    echo "FAILED: the build of an unchanged tree did the work above"
    exit 1
fi
echo "the unchanged tree built nothing"
