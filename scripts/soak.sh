#!/usr/bin/env bash
# `make soak`: the reliability and security campaign against the built program, each part on
# displays of its own, side by side:
#   scripts/soak/kill-during-saves.sh  SIGKILL at random moments while preferences and position save
#   scripts/soak/storage-failures.sh   a full file system and an unwritable data folder
#   scripts/soak/network.sh            no socket but local and netlink ones, web processes included
#   scripts/soak/typed-text.sh         nothing typed reaches a file or the program's output
# Prints one line of figures per part and fails when any part does.
#   SOAK_ROUNDS   kill rounds (default 1000)
#   SOAK_LANES    kill lanes run side by side, each with its own display and data (default 3)
#   SOAK_MINUTES  bound on the kill rounds: no round starts after it (default 120)
#   SOAK_WORK     where the data folders and logs go (default BUILD/soak, emptied first)
#   SOAK_PARTS    the parts to run (default all four, by the names above without .sh)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
rounds=${SOAK_ROUNDS:-1000}
lanes=${SOAK_LANES:-3}
minutes=${SOAK_MINUTES:-120}
work=${SOAK_WORK:-$build/soak}
wanted=" ${SOAK_PARTS:-storage-failures network typed-text kill-during-saves} "
parts="$root/scripts/soak"
rm -rf "$work" && mkdir -p "$work"

pids=()
names=()
start() {
    local name=$1
    shift
    [[ $wanted == *" $name "* ]] || return 0
    mkdir -p "$work/$name"
    "$@" >"$work/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
}
on_display() { "$root/scripts/with-display" bash "$@"; }

start storage-failures on_display "$parts/storage-failures.sh" "$build" "$work/storage-failures"
start network on_display "$parts/network.sh" "$build" "$work/network"
start typed-text on_display "$parts/typed-text.sh" "$build" "$work/typed-text"
start kill-during-saves bash "$parts/kill-during-saves.sh" "$build" "$work/kill-during-saves" \
    "$rounds" "$lanes" "$(($(date +%s) + minutes * 60))"

failed=0
for index in "${!pids[@]}"; do
    name=${names[index]}
    if wait "${pids[index]}"; then
        grep -E '^(FAIL|[a-z][a-z0-9 -]*:)' "$work/$name.log" | grep -v '^dbus-daemon'
    else
        failed=$((failed + 1))
        echo "== $name failed (log: $work/$name.log):"
        grep -vE '^(dbus-daemon|SpiRegistry)' "$work/$name.log" | tail -n 30
    fi
done
echo "soak: $((${#pids[@]} - failed)) parts passed, $failed failed"
((failed == 0))
