# Sourced by the window benchmarks: runs one host program that opens a measured window and prints
# the page's reports as JSON lines ({"kind":"ready"} once, {"kind":"fps","value":…} from time to
# time), and measures it. Memory is summed over the host and every process it started (WebKit's web
# and network processes), from /proc/<pid>/smaps_rollup; CPU is the share of one core used by all
# of them over the measured span.
#
#   measure "<name>" <command> [arguments…]
#
# prints one line and leaves the figures in MEASURED_RSS_MB, MEASURED_PSS_MB, MEASURED_CPU (% of
# one core) and MEASURED_FPS (empty when the page reported none). DESKHOST_BENCH_WARM_UP and
# DESKHOST_BENCH_SPAN (seconds) set how long a window runs before and while it is measured. With
# MEASURE_PICTURE set to a file name, the window's picture is saved there (PNG) after the warm-up
# and before the span, so that each figure comes with what the window showed while it was taken.

bench_warm_up=${DESKHOST_BENCH_WARM_UP:-5}
bench_span=${DESKHOST_BENCH_SPAN:-10}
bench_ticks_per_second=$(getconf CLK_TCK)

bench_descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1"); do
        echo "$child"
        bench_descendants "$child"
    done
}

# utime + stime of the live processes among the given ones, in clock ticks.
bench_cpu_ticks() {
    local pid total=0
    for pid in "$@"; do
        [[ -r /proc/$pid/stat ]] || continue
        total=$((total + $(sed 's/.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }')))
    done
    echo "$total"
}

# "<rss kB> <pss kB>" summed over the given processes.
bench_memory() {
    local pid
    for pid in "$@"; do
        cat "/proc/$pid/smaps_rollup" 2>/dev/null || true
    done | awk '$1 == "Rss:" { rss += $2 } $1 == "Pss:" { pss += $2 } END { print rss + 0, pss + 0 }'
}

# Whether every given process still runs.
bench_all_alive() {
    local pid
    for pid in "$@"; do
        [[ -r /proc/$pid/stat ]] || return 1
    done
}

# Saves the visible window of the given process as a PNG picture.
bench_picture() {
    local window
    window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
    [[ -n $window ]] && import -window "$window" "$2"
}

# A process that ends within the span (a web process that crashed and was started again) would
# leave its CPU time and memory out of the figures, so such a span is measured again, up to three
# times in all.
measure() {
    local attempt
    for attempt in 1 2 3; do
        measure_once "$@" && return 0
        [[ $MEASURED_ENDED == yes ]] || return 1
        echo "$1: a process ended while it was measured; measuring again" >&2
    done
    echo "$1: a process ended in every measurement" >&2
    return 1
}

measure_once() {
    MEASURED_ENDED=no
    local name=$1 output pid pids=() names ticks_before ticks_after rss pss
    shift
    output=$(mktemp)
    "$@" >"$output" 2>/dev/null &
    pid=$!
    for _ in $(seq 300); do
        grep -q '"ready"' "$output" && break
        sleep 0.1
    done
    if ! grep -q '"ready"' "$output"; then
        echo "$name: the page did not come up" >&2
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        rm -f "$output"
        return 1
    fi
    sleep "$bench_warm_up"
    if [[ -n ${MEASURE_PICTURE:-} ]] && ! bench_picture "$pid" "$MEASURE_PICTURE"; then
        echo "$name: no picture of its window" >&2
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        rm -f "$output"
        return 1
    fi
    mapfile -t pids < <(echo "$pid"; bench_descendants "$pid")
    names=$(for p in "${pids[@]}"; do cat "/proc/$p/comm" 2>/dev/null; done | sort | uniq -c |
        awk '{ printf "%s%s×%s", sep, $2, $1; sep = ", " }')
    ticks_before=$(bench_cpu_ticks "${pids[@]}")
    sleep "$bench_span"
    ticks_after=$(bench_cpu_ticks "${pids[@]}")
    read -r rss pss < <(bench_memory "${pids[@]}")
    MEASURED_ENDED=no
    bench_all_alive "${pids[@]}" || MEASURED_ENDED=yes
    MEASURED_FPS=$( (grep '"fps"' "$output" || true) | tail -n 1 | sed 's/.*"value":\([0-9.]*\).*/\1/')
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -f "$output"
    [[ $MEASURED_ENDED == no ]] || return 1
    MEASURED_RSS_MB=$(awk -v kb="$rss" 'BEGIN { printf "%.1f", kb / 1024 }')
    MEASURED_PSS_MB=$(awk -v kb="$pss" 'BEGIN { printf "%.1f", kb / 1024 }')
    MEASURED_CPU=$(awk -v ticks=$((ticks_after - ticks_before)) -v hz="$bench_ticks_per_second" \
        -v span="$bench_span" 'BEGIN { printf "%.1f", 100 * ticks / (hz * span) }')
    awk -v name="$name" -v rss="$MEASURED_RSS_MB" -v pss="$MEASURED_PSS_MB" -v cpu="$MEASURED_CPU" \
        -v fps="$MEASURED_FPS" -v procs="$names" 'BEGIN {
        printf "%-26s RSS %6.1f MB  PSS %6.1f MB  CPU %6.1f %% of one core", name, rss, pss, cpu
        if (fps != "") printf "  (%.1f frames/s drawn)", fps
        printf "  [%s]\n", procs
    }'
}
