#!/usr/bin/env bash
# Kills the program with SIGKILL at a random moment while it saves: privacy toggles by the
# shortcut (each one a synced save of preferences.json) and window moves (each one a save of
# window-position.json) stream in, and after every kill both files must still parse with the
# program's own readers, hold a whole record exactly as written, and hold the old record or one
# the round produced; the next start must put the window where the file says.
#   kill-during-saves.sh BUILD WORK ROUNDS LANES DEADLINE
# runs LANES lanes side by side, each on a display of its own with a data folder that lives
# through all its rounds, until ROUNDS rounds are done or the clock passes DEADLINE (seconds since
# the epoch). Prints one line of figures and fails when any round went wrong.
#   kill-during-saves.sh lane BUILD WORK ROUNDS DEADLINE   (one lane, run by the above)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# Which file is at the path, down to its last change; nothing when there is none.
signature() { stat -c '%i %y' "$1" 2>/dev/null; }

# left_inside FILE SIGNATURE: whether FILE is there and not the one SIGNATURE was taken of.
left_inside() { [[ -e $1 && $(signature "$1") != "$2" ]]; }

all_gone() {
    local pid
    for pid; do
        kill -0 "$pid" 2>/dev/null && return 1
    done
    return 0
}

run_lane() {
    local rounds=$3 deadline=$4
    # shellcheck source=common.sh
    source "$here/common.sh" "$1" "$2"
    use_home "$work/home"
    local folder="$XDG_DATA_HOME/$data_folder_name"
    local preferences="$folder/preferences.json" position="$folder/window-position.json"
    seed_preferences false
    local off on
    off=$(preferences_compact false)
    on=$(preferences_compact true)

    local round=0 done_rounds=0 preferences_changed=0 position_changed=0
    local preferences_tmp_left=0 position_tmp_left=0
    while ((round < rounds)) && (($(date +%s) < deadline)); do
        round=$((round + 1))
        local before_preferences before_position
        before_preferences=$(record_of preferences "$preferences")
        before_position=$(record_of position "$position")
        local before_preferences_tmp before_position_tmp
        before_preferences_tmp=$(signature "$folder/preferences.tmp")
        before_position_tmp=$(signature "$folder/window-position.tmp")

        start_program "$work/logs"
        if ! wait_for_pet; then
            fail "round $round: the program did not come up: $(tail -n 5 "$work/logs/stderr.txt")"
            kill -9 "$program_pid" 2>/dev/null
            wait "$program_pid" 2>/dev/null
            break
        fi
        if [[ $before_position != missing ]]; then
            local expected shown
            expected=$(sed -E 's/\{"x":(-?[0-9]+),"y":(-?[0-9]+)\}/\1 \2/' <<<"$before_position")
            shown=$(pet_position)
            [[ $shown == "$expected" ]] ||
                fail "round $round: the window came up at $shown, the file says $before_position"
        fi

        # This round's moves, spread over about two seconds; a move ends its stream with an
        # X error once the window is gone.
        local moves=() allowed=("$before_position") step x y
        for ((step = 0; step < 100; step++)); do
            x=$((40 + (round * 131 + step * 37) % 800))
            y=$((30 + (round * 71 + step * 53) % 420))
            moves+=(windowmove --sync "$pet_window" "$x" "$y" sleep 0.02)
            allowed+=("{\"x\":$x,\"y\":$y}")
        done
        local children
        children=$(pgrep -P "$program_pid" | tr '\n' ' ')
        xdotool "${moves[@]}" >/dev/null 2>&1 &
        local mover=$!
        xdotool key --delay 15 --repeat 150 ctrl+alt+p >/dev/null 2>&1 &
        local presser=$!
        local pause=$((100 + RANDOM % 1600))
        sleep "$((pause / 1000)).$(printf '%03d' $((pause % 1000)))"
        kill -9 "$program_pid"
        wait "$program_pid" 2>/dev/null
        kill "$mover" "$presser" 2>/dev/null
        wait "$mover" "$presser" 2>/dev/null

        local after_preferences after_position
        after_preferences=$(record_of preferences "$preferences")
        after_position=$(record_of position "$position")
        if [[ $after_preferences != "$off" && $after_preferences != "$on" ]]; then
            fail "round $round: preferences.json: $after_preferences"
        fi
        # shellcheck disable=SC2076
        if [[ " ${allowed[*]} " != *" $after_position "* ]]; then
            fail "round $round: window-position.json: $after_position (was $before_position)"
        fi
        [[ $after_preferences != "$before_preferences" ]] &&
            preferences_changed=$((preferences_changed + 1))
        [[ $after_position != "$before_position" ]] && position_changed=$((position_changed + 1))
        # A temporary file there, new or rewritten, shows the kill fell inside a save.
        left_inside "$folder/preferences.tmp" "$before_preferences_tmp" &&
            preferences_tmp_left=$((preferences_tmp_left + 1))
        left_inside "$folder/window-position.tmp" "$before_position_tmp" &&
            position_tmp_left=$((position_tmp_left + 1))

        # The web and network processes go once their parent is gone.
        # shellcheck disable=SC2086
        if ! wait_for 30 all_gone $children; then
            fail "round $round: processes left behind after the kill: $children"
            kill -9 $children 2>/dev/null
        fi
        done_rounds=$((done_rounds + 1))
    done
    echo "rounds=$done_rounds failures=$failures preferences_changed=$preferences_changed" \
        "position_changed=$position_changed preferences_tmp_left=$preferences_tmp_left" \
        "position_tmp_left=$position_tmp_left"
}

if [[ ${1:-} == lane ]]; then
    shift
    run_lane "$@"
    exit
fi

build=$1 work=$2 rounds=$3 lanes=$4 deadline=$5
root=$(cd "$here/../.." && pwd)
pids=()
for ((lane = 1; lane <= lanes; lane++)); do
    share=$(((rounds + lanes - lane) / lanes))
    mkdir -p "$work/lane-$lane"
    "$root/scripts/with-display" bash "$here/kill-during-saves.sh" lane "$build" \
        "$work/lane-$lane" "$share" "$deadline" >"$work/lane-$lane/report.txt" 2>&1 &
    pids+=($!)
done
wait "${pids[@]}"

total=(0 0 0 0 0 0)
names=(rounds failures preferences_changed position_changed preferences_tmp_left position_tmp_left)
for ((lane = 1; lane <= lanes; lane++)); do
    report="$work/lane-$lane/report.txt"
    grep '^FAIL' "$report"
    summary=$(grep '^rounds=' "$report" | tail -n 1)
    if [[ -z $summary ]]; then
        echo "FAIL: lane $lane left no figures:" && tail -n 20 "$report"
        total[1]=$((total[1] + 1))
        continue
    fi
    for index in "${!names[@]}"; do
        value=$(sed -E "s/.*\b${names[index]}=([0-9]+).*/\1/" <<<"$summary")
        total[index]=$((total[index] + value))
    done
done
echo "kill -9 during saves: ${total[0]} rounds, ${total[1]} failures;" \
    "preferences.json changed in ${total[2]} rounds, window-position.json in ${total[3]};" \
    "the kill left preferences.tmp in ${total[4]} rounds, window-position.tmp in ${total[5]}"
((total[1] == 0 && total[0] > 0))
