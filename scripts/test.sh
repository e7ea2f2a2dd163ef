#!/usr/bin/env bash
# Runs every test layer, from fast to real, and closes with one line "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
results="$build/test-results"
page="$root/apps/desktop/page"
rm -rf "$results" && mkdir -p "$results"

echo "== C++ tests (ctest)"
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --output-junit "$results/ctest.xml" \
    >"$results/ctest.log" 2>&1
tail -n 3 "$results/ctest.log"
grep -E '\*\*\*(Failed|Timeout|Exception)|Not Run' "$results/ctest.log" || true

echo "== page unit tests (vitest)"
(cd "$page" && npx vitest run --reporter=dot --reporter=json \
    --outputFile.json="$results/vitest-unit.json") >"$results/vitest-unit.log" 2>&1
tail -n 6 "$results/vitest-unit.log"

if [[ -f $page/vitest.browser.config.ts ]]; then
    echo "== page in headless Chromium (vitest + playwright-core)"
    (cd "$page" && TOVIKIN_BUILD_DIR="$build" npx vitest run --config vitest.browser.config.ts --reporter=dot --reporter=json \
        --outputFile.json="$results/vitest-browser.json") >"$results/vitest-browser.log" 2>&1
    tail -n 6 "$results/vitest-browser.log"
fi

echo "== static checks"
check() {
    local name=$1
    shift
    if "$@" >"$results/check-$name.log" 2>&1; then
        echo "ok $name" >>"$results/checks.txt"
    else
        echo "FAILED $name" >>"$results/checks.txt"
        echo "FAILED $name:" && tail -n 20 "$results/check-$name.log"
    fi
}
check typescript bash -c "cd '$page' && npx tsc --noEmit -p ."
check format make -s -C "$root" format-check
check unchanged-build bash "$root/scripts/unchanged-build-test.sh" "$build"

echo "== the Debian package and make install"
check package bash "$root/apps/desktop/shell/tests/package_test.sh" "$build"
tail -n 1 "$results/check-package.log"

echo "== soak, a short run (make soak runs the whole)"
# The traced session stays in `make soak`: under tracing, beside the other parts, WebKit's
# compositor now and then crashes inside Mesa's software rasterizer, which that part counts as a
# failure of the program.
check soak env SOAK_ROUNDS=3 SOAK_LANES=1 SOAK_WORK="$results/soak" \
    SOAK_PARTS="storage-failures typed-text kill-during-saves" bash "$root/scripts/soak.sh" "$build"
tail -n 1 "$results/check-soak.log"

node "$root/scripts/summarize.mjs" "$results"
