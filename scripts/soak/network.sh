#!/usr/bin/env bash
# Traces every network call of the program and of every process it starts (its web and network
# processes) over a session of typing, settings and menu use, with links to a loopback address
# dropped on its windows by another program, and fails on any socket or address of a family other
# than AF_UNIX (local sockets) and AF_NETLINK (the kernel's own interfaces).
# Runs on a display of its own (scripts/with-display); skipped with a line saying so where
# processes cannot be traced.
#   network.sh BUILD WORK
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh" "$1" "$2"

if ! strace -f -qq -o /dev/null true 2>/dev/null; then
    echo "network: skipped (strace cannot trace processes here: it needs ptrace)"
    exit 0
fi
use_home "$work/home"
seed_preferences false
trace="$work/strace.log"
start_session "$work/logs" strace -f -qq -e trace=network,execve -e signal=none -o "$trace" ||
    exit 1

consent_saved() {
    [[ $(record_of preferences "$XDG_DATA_HOME/$data_folder_name/preferences.json") == \
        *'"highlightConsent":true'* ]]
}

# How many windows of the program are on screen (a popped-up menu is one of them).
program_windows() { xdotool search --all --onlyvisible --pid "$program_pid" --name '' 2>/dev/null; }
windows_shown() { program_windows | wc -l; }
more_windows_than() { (($(windows_shown) > $1)); }
windows_back_to() { (($(windows_shown) == $1)); }

# Whether a shown window of the program covers (X, Y).
program_window_at() {
    local window
    for window in $(program_windows); do
        xdotool getwindowgeometry --shell "$window" 2>/dev/null | awk -F= -v x="$1" -v y="$2" '
            { v[$1] = $2 }
            END {
                across = x >= v["X"] && x < v["X"] + v["WIDTH"]
                exit !(across && y >= v["Y"] && y < v["Y"] + v["HEIGHT"])
            }' && return 0
    done
    return 1
}

# drop_link X Y: another program drags a link to a loopback address from its own window and drops
# it at (X, Y); prints what that program learned ("dropped" or "refused"), or "off the program"
# when no window of the program is there.
drop_link() {
    local output="$work/drag-$1-$2.txt" input="$work/drag-input" feed
    if ! program_window_at "$1" "$2"; then
        echo "off the program"
        return
    fi
    rm -f "$input" && mkfifo "$input"
    # Held open read-write, so that opening the fifo never blocks; closing it ends the dragging
    # program, which must not hold it open itself.
    exec {feed}<>"$input"
    "$drag_source" "http://127.0.0.1:9/dropped-at-$1-$2" 1000 600 <"$input" {feed}>&- \
        >"$output" 2>&1 &
    local dragger=$!
    if wait_for 30 grep -qx ready "$output"; then
        # Each synced move is taken by the display before the next; over the target, the web
        # view answers each position before the button comes up.
        xdotool mousemove --sync 1050 650 mousedown 1 mousemove --sync 1040 640 \
            mousemove --sync "$1" "$2" mousemove --sync "$(($1 + 4))" "$(($2 + 4))" \
            mousemove --sync "$1" "$2" mouseup 1
        wait_for 30 grep -qxE 'dropped|refused' "$output"
    fi
    exec {feed}>&-
    wait "$dragger"
    grep -xE 'dropped|refused' "$output" || echo "no outcome"
}

# menu LABEL…: clicks each entry of the tray menu in turn.
menu() {
    local label answer
    for label; do
        answer=$(area click "$label")
        [[ $answer == clicked ]] || fail "menu entry $label: $answer"
    done
}

menu 设置…
wait_for 30 secondary_window_shown || fail "the settings window did not open"
settings_window=$secondary_window
wait_for 30 window_drawn "$settings_window" || fail "the settings page was not drawn"
# The settings page's first control agrees to key highlighting, which the page saves.
xdotool windowfocus --sync "$settings_window" key --delay 100 Tab space
wait_for 30 consent_saved || fail "the settings page did not save the agreement"
xdotool type --delay 40 'the quick brown fox'
menu 隐私模式 隐私模式 调试：显示状态名 调试：显示状态名 键盘监听与权限说明
xdotool key --delay 100 ctrl+alt+p ctrl+alt+p
# The pet's own menu, at a right click on the pet, closed again.
shown=$(windows_shown)
xdotool mousemove --window "$pet_window" 200 170 click 3
wait_for 30 more_windows_than "$shown" || fail "the pet's menu did not pop up"
xdotool key Escape
wait_for 30 windows_back_to "$shown" || fail "the pet's menu did not close"
xdotool windowmove --sync "$pet_window" 600 300
# Links dropped on the pet and on the settings window (which the pet does not cover).
pet_drop=$(drop_link 800 470)
settings_drop=$(drop_link 150 600)
for outcome in "$pet_drop" "$settings_drop"; do
    [[ $outcome == @(dropped|refused) ]] || fail "a dropped link: $outcome"
done
wait_for 30 window_drawn "$pet_window" || fail "the pet window lost its page after the drop"
xdotool mousemove --window "$pet_window" 200 170 type --delay 40 'jumps over the lazy dog'
menu "显示 / 隐藏Tovikin" "显示 / 隐藏Tovikin"
quit_program
[[ $exit_status == 0 ]] || fail "the program ended with status $exit_status"
area_stop
# A web process that ends is reported on standard error, and its window loads its page again.
! grep 'the web process of window' "$work/logs/stderr.txt" || fail "a web process ended"

# Which programs were traced: the program and the web engine's processes it started.
traced=$(grep -E '^[0-9]+ +execve\("' "$trace" | sed -E 's/^[0-9]+ +execve\("([^"]*)".*/\1/' |
    xargs -n 1 basename | sort | uniq -c | awk '{ printf "%s%s×%s", sep, $2, $1; sep = ", " }')
for expected in tovikin WebKitWebProcess WebKitNetworkProcess; do
    [[ $traced == *"$expected×"* ]] || fail "$expected was not traced (traced: $traced)"
done
# Every address family named by a socket call or an address in the trace, one a line.
family_mentions() {
    grep -oE '(socketpair\(|socket\(|sa_family=)[A-Z0-9_]+' "$trace" | sed -E 's/.*[(=]//'
}
families=$(family_mentions | sort | uniq -c | awk '{ printf "%s%s×%s", sep, $2, $1; sep = ", " }')
others=$(awk '{
    rest = $0
    while (match(rest, /(socketpair\(|socket\(|sa_family=)[A-Z0-9_]+/)) {
        family = substr(rest, RSTART, RLENGTH)
        sub(/.*[(=]/, "", family)
        if (family !~ /^(AF|PF)_(UNIX|LOCAL|NETLINK)$/) { print; break }
        rest = substr(rest, RSTART + RLENGTH)
    }
}' "$trace")
[[ -z $others ]] || fail "network use other than local and netlink sockets:"$'\n'"$others"
echo "network: traced $traced; socket families seen: $families; links dropped on the pet" \
    "and the settings window: $pet_drop, $settings_drop; $failures failures"
((failures == 0))
