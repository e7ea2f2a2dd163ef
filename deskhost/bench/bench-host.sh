#!/usr/bin/env bash
# Memory and CPU of one host window (400 × 340, transparent) on a display of its own: a blank page,
# and a three.js sphere drawn at 30 and at 60 frames per second. Memory is summed over the host and
# every process it started (WebKit's web and network processes), from /proc/<pid>/smaps_rollup;
# CPU is the share of one core used by all of them over the measured span.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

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
warm_up=${DESKHOST_BENCH_WARM_UP:-5}
span=${DESKHOST_BENCH_SPAN:-10}
ticks_per_second=$(getconf CLK_TCK)

descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1"); do
        echo "$child"
        descendants "$child"
    done
}

# utime + stime of the live processes among the given ones, in clock ticks.
cpu_ticks() {
    local pid total=0
    for pid in "$@"; do
        [[ -r /proc/$pid/stat ]] || continue
        total=$((total + $(sed 's/.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }')))
    done
    echo "$total"
}

# "<rss kB> <pss kB>" summed over the given processes.
memory() {
    local pid
    for pid in "$@"; do
        cat "/proc/$pid/smaps_rollup" 2>/dev/null || true
    done | awk '$1 == "Rss:" { rss += $2 } $1 == "Pss:" { pss += $2 } END { print rss + 0, pss + 0 }'
}

measure() {
    local name=$1 query=$2 output pid pids=() names ticks_before ticks_after rss pss fps
    output=$(mktemp)
    "$host" "$query" >"$output" 2>/dev/null &
    pid=$!
    for _ in $(seq 300); do
        grep -q '"ready"' "$output" && break
        sleep 0.1
    done
    if ! grep -q '"ready"' "$output"; then
        echo "$name: the page did not come up" >&2
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    sleep "$warm_up"
    mapfile -t pids < <(echo "$pid"; descendants "$pid")
    names=$(for p in "${pids[@]}"; do cat "/proc/$p/comm" 2>/dev/null; done | sort | uniq -c |
        awk '{ printf "%s%s×%s", sep, $2, $1; sep = ", " }')
    ticks_before=$(cpu_ticks "${pids[@]}")
    sleep "$span"
    ticks_after=$(cpu_ticks "${pids[@]}")
    read -r rss pss < <(memory "${pids[@]}")
    fps=$( (grep '"fps"' "$output" || true) | tail -n 1 | sed 's/.*"value":\([0-9.]*\).*/\1/')
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -f "$output"
    awk -v name="$name" -v rss="$rss" -v pss="$pss" -v ticks=$((ticks_after - ticks_before)) \
        -v hz="$ticks_per_second" -v span="$span" -v fps="${fps:-}" -v procs="$names" 'BEGIN {
        printf "%-22s RSS %6.1f MB  PSS %6.1f MB  CPU %6.1f %% of one core", name, rss / 1024, pss / 1024, 100 * ticks / (hz * span)
        if (fps != "") printf "  (%.1f frames/s drawn)", fps
        printf "  [%s]\n", procs
    }'
}

measure "blank transparent page" "scene=blank"
measure "sphere at 30 fps" "scene=sphere&fps=30"
measure "sphere at 60 fps" "scene=sphere&fps=60"
