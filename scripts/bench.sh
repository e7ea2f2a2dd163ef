#!/usr/bin/env bash
# Runs every benchmark: the C++ ones built as bench_* and the page's own, if present.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
while IFS= read -r bench; do
    echo "== ${bench#"$build"/}"
    "$bench"
done < <(find "$build" -type f -name 'bench_*' -perm -u+x | sort)
while IFS= read -r script; do
    echo "== ${script#"$root"/}"
    TOVIKIN_BUILD_DIR="$build" bash "$script" "$build"
done < <(find "$root" -path '*/node_modules' -prune -o -type f -name 'bench-*.sh' -path '*/bench/*' -print | sort)
