#!/usr/bin/env bash
# The pet drawing for a long time, as a user leaves it and as a user types beside it: the program
# idle for SOAK_IDLE_MINUTES (default 10), then 10 keys a second typed into another window for
# SOAK_TYPING_MINUTES (default 10), with key highlighting agreed to so that the struck caps light.
# Counts the web processes lost (the host's "the web process of window … crashed" line on standard
# error, and core files) and prints the memory of all the program's processes (the program, its web
# and network processes: RSS and PSS) once a minute. Fails when a web process was lost.
# Runs on a display of its own (scripts/with-display); `make soak-drawing` runs it.
#   drawing.sh BUILD WORK
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh" "$1" "$2"

idle_minutes=${SOAK_IDLE_MINUTES:-10}
typing_minutes=${SOAK_TYPING_MINUTES:-10}

use_home "$work/home"
seed_preferences false
sed -i 's/"highlightConsent": false/"highlightConsent": true/' \
    "$XDG_DATA_HOME/$data_folder_name/preferences.json"
# A crashing web process leaves its core in its working folder, which it takes from the program.
cores="$work/cores"
mkdir -p "$cores"
ulimit -c unlimited
cd "$cores" || exit 1

start_session "$work/logs" || exit 1
capturing() { grep -qx 'quorvel-linux-t' /proc/"$program_pid"/task/*/comm 2>/dev/null; }
wait_for 30 capturing || fail "input capture did not start, so typing would prove nothing"

# The program and every process under it.
family() {
    local pid=$1 child
    echo "$pid"
    for child in $(pgrep -P "$pid"); do family "$child"; done
}
# "RSS PSS" of all the program's processes in MB.
memory() {
    local pid
    for pid in $(family "$program_pid"); do
        cat "/proc/$pid/smaps_rollup" 2>/dev/null
    done | awk '$1 == "Rss:" { rss += $2 } $1 == "Pss:" { pss += $2 }
        END { printf "%.0f %.0f\n", rss / 1024, pss / 1024 }'
}
lost() { grep -c 'deskhost: the web process of window' "$work/logs/stderr.txt"; }
core_files() { find "$cores" -name 'core*' -type f | wc -l; }
report_minute() {
    local phase=$1 minute=$2
    read -r rss pss < <(memory)
    echo "$phase minute $minute: ${rss} MB RSS, ${pss} MB PSS, $(($(lost))) web processes lost"
}
# Waits until `seconds` after the phase's start, failing early when the program ended.
until_second() {
    local deadline=$(($1 + $2))
    while (($(date +%s) < deadline)); do
        program_running || return 1
        sleep 1
    done
}

started=$(date +%s)
report_minute idle 0
for ((minute = 1; minute <= idle_minutes; minute++)); do
    until_second "$started" $((minute * 60)) || break
    report_minute idle "$minute"
done
idle_lost=$(lost)

# The typing goes to a window of another program, as it would on a desktop; capture reaches the
# pet by the display's record of input.
xmessage -geometry 300x100+900+600 'typing here' &
target_pid=$!
target_shown() {
    target=$(xdotool search --all --onlyvisible --pid "$target_pid" --name '' 2>/dev/null | head -n 1)
    [[ -n $target ]]
}
wait_for 20 target_shown || fail "the window to type into did not show"
xdotool mousemove 1000 650 windowfocus --sync "$target"
keys=$(printf 'a s d f g h j k l space %.0s' {1..10})
started=$(date +%s)
for ((minute = 1; minute <= typing_minutes; minute++)); do
    # 100 keys 100 ms apart take a little over 10 s; six rounds a minute.
    while (($(date +%s) < started + minute * 60 - 10)) && program_running; do
        # shellcheck disable=SC2086
        xdotool key --delay 100 $keys
    done
    until_second "$started" $((minute * 60)) || break
    report_minute typing "$minute"
done
kill "$target_pid" 2>/dev/null
typing_lost=$(($(lost) - idle_lost))

program_running || fail "the program ended: $(tail -n 5 "$work/logs/stderr.txt")"
kill "$program_pid" 2>/dev/null
wait_for 30 program_ended || kill -9 "$program_pid"
area_stop
((idle_lost == 0)) || fail "$idle_lost web processes lost in $idle_minutes idle minutes"
((typing_lost == 0)) || fail "$typing_lost web processes lost in $typing_minutes minutes of typing"
(($(core_files) == 0)) || fail "core files: $(find "$cores" -name 'core*' -type f)"
echo "drawing soak: $idle_lost web processes lost in $idle_minutes idle minutes, $typing_lost in" \
    "$typing_minutes minutes of typing at 10 keys/s; $(core_files) core files; $failures failures"
((failures == 0))
