#!/usr/bin/env bash
# Start-up of the pet against its floor, in one run on one display: from starting the program to
# the X server mapping its pet window, beside the same span for deskhost's measurement host showing
# a blank page in a window of the same kind. Starts each in turn, several times (BENCH_STARTS, 7 by
# default), and prints each one's median and the ratio. The program starts as after its first run
# (preferences with the notice seen), each time with a data folder of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)

if [[ ${1:-} != --on-display ]]; then
    build=$(cd "${1:-build}" && pwd)
    timer=$(find "$build" -type f -name tovikin_startup_timer -perm -u+x | head -n 1)
    blank=$(find "$build" -type f -name deskhost_bench_host -perm -u+x | head -n 1)
    program=$(find "$build" -type f -name tovikin -perm -u+x | head -n 1)
    if [[ -z $timer || -z $blank || -z $program ]]; then
        echo "tovikin_startup_timer, deskhost_bench_host or tovikin is not built in $build" >&2
        exit 1
    fi
    exec "$root/scripts/with-display" bash "$0" --on-display "$timer" "$blank" "$program"
fi
timer=$2
blank=$3
program=$4
starts=${BENCH_STARTS:-7}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# One start of the program, with a fresh data folder holding only its preferences.
start_program() {
    local home="$data/$1"
    mkdir -p "$home/com.vastremolkin.tovikin"
    echo '{"noticeSeen": true}' >"$home/com.vastremolkin.tovikin/preferences.json"
    NO_AT_BRIDGE=1 XDG_DATA_HOME="$home" "$timer" Tovikin "$program" 2>/dev/null
}

start_blank() {
    NO_AT_BRIDGE=1 "$timer" "host measurement" "$blank" scene=blank 2>/dev/null
}

blank_times=()
pet_times=()
for i in $(seq "$starts"); do
    blank_times+=("$(start_blank)") || { echo "the blank host's window was not mapped" >&2; exit 1; }
    pet_times+=("$(start_program "$i")") || { echo "the pet window was not mapped" >&2; exit 1; }
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
blank_median=$(median "${blank_times[@]}")
pet_median=$(median "${pet_times[@]}")
echo "start → window mapped, median of $starts starts (machine load average $(cut -d ' ' -f 1 /proc/loadavg)):"
printf '  %-30s %7.0f ms  (%s)\n' "host, blank page" "$blank_median" "${blank_times[*]}"
printf '  %-30s %7.0f ms  (%s)\n' "pet program" "$pet_median" "${pet_times[*]}"
awk -v a="$pet_median" -v b="$blank_median" 'BEGIN {
    r = a / b
    printf "  %-30s %7.2f×     (goal ≤ 1.2×: %s)\n", "pet ÷ blank host", r, r <= 1.2 ? "met" : "not met"
}'
