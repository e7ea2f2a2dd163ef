#!/usr/bin/env bash
# Types a marker word while the program captures input (with privacy mode off and on, over the pet
# and over the settings window), ends the program through its menu, and then looks for the word
# in every file the session wrote: the program's home (data, cache and configuration folders),
# every file under /tmp changed since the session started, and the program's standard output and
# error. The word is looked for as UTF-8 and as UTF-16 (the web engine's storage keeps text so).
# Runs on a display of its own (scripts/with-display).
#   typed-text.sh BUILD WORK
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh" "$1" "$2"

use_home "$work/home"
seed_preferences false
started="$work/session-start"
touch "$started"
# Letters only, so that xdotool types it as plain keys; random, so no file holds it by chance.
marker=zq$(tr -dc 'a-z' </dev/urandom | head -c 10)

start_session "$work/logs" || exit 1

# The capture thread runs: typed keys reach the program.
capturing() { grep -qx 'quorvel-linux-t' /proc/"$program_pid"/task/*/comm 2>/dev/null; }
wait_for 30 capturing || fail "input capture did not start, so typing would prove nothing"

xdotool mousemove --window "$pet_window" 200 170 type --delay 30 "$marker"
[[ $(area click 隐私模式) == clicked ]] || fail "the privacy entry could not be clicked"
xdotool type --delay 30 "$marker"
xdotool key ctrl+alt+p
[[ $(area click 设置…) == clicked ]] || fail "the settings entry could not be clicked"
wait_for 30 secondary_window_shown || fail "the settings window did not open"
xdotool type --delay 30 "$marker"
quit_program
[[ $exit_status == 0 ]] || fail "the program ended with status $exit_status"
area_stop

# Two control files, the word in each encoding, show that the search finds it.
mkdir -p "$work/control"
printf '%s' "$marker" >"$work/control/utf-8"
printf '%s' "$marker" | iconv -f UTF-8 -t UTF-16LE >"$work/control/utf-16"
searched() {
    {
        find "$HOME" "$work/logs" "$work/control" -type f -print0
        find /tmp -xdev -type f -newer "$started" -not -path "$work/control/*" -print0 2>/dev/null
    } | sort -zu
}
pattern="$marker|$(sed 's/./&\\x00/g' <<<"$marker")"
found=$(searched | xargs -0 -r env LC_ALL=C grep -l -a -s -P -e "$pattern" | sort)
controls=$(printf '%s\n' "$work/control/utf-16" "$work/control/utf-8")
[[ $(grep -cxF "$controls" <<<"$found") == 2 ]] ||
    fail "the search did not find the word in the control files"
leaks=$(grep -vxF "$controls" <<<"$found")
[[ -z $leaks ]] || fail "the typed word is in:"$'\n'"$leaks"
files=$(searched | tr -cd '\0' | wc -c)
echo "typed text: a word typed $((3 * ${#marker})) keys; $((files - 2)) files searched; $failures failures"
((failures == 0))
