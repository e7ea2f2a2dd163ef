#!/usr/bin/env bash
# Traces every network call of the program and of every process it starts (its web and network
# processes) over a session of typing, settings and menu use, and fails on any socket or address
# of a family other than AF_UNIX (local sockets) and AF_NETLINK (the kernel's own interfaces).
# Runs on a display of its own (scripts/with-display).
#   network.sh BUILD WORK
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh" "$1" "$2"

use_home "$work/home"
seed_preferences false
trace="$work/strace.log"
start_session "$work/logs" strace -f -qq -e trace=network,execve -e signal=none -o "$trace" ||
    exit 1

consent_saved() {
    [[ $(record_of preferences "$XDG_DATA_HOME/$data_folder_name/preferences.json") == \
        *'"highlightConsent":true'* ]]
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
settings_window=$(xdotool search --all --onlyvisible --pid "$program_pid" --name '^Tovikin · ' | head -n 1)
wait_for 30 window_drawn "$settings_window" || fail "the settings page was not drawn"
# The settings page's first control agrees to key highlighting, which the page saves.
xdotool windowfocus --sync "$settings_window" key --delay 100 Tab space
wait_for 30 consent_saved || fail "the settings page did not save the agreement"
xdotool type --delay 40 'the quick brown fox'
menu 隐私模式 隐私模式 调试：显示状态名 调试：显示状态名 键盘监听与权限说明
xdotool key --delay 100 ctrl+alt+p ctrl+alt+p
# The pet's own menu, at a right click on the pet, closed again.
xdotool mousemove --window "$pet_window" 200 170 click 3 sleep 0.5 key Escape
xdotool windowmove --sync "$pet_window" 200 150
xdotool mousemove --window "$pet_window" 200 170 type --delay 40 'jumps over the lazy dog'
menu "显示 / 隐藏Tovikin" "显示 / 隐藏Tovikin"
quit_program
[[ $exit_status == 0 ]] || fail "the program ended with status $exit_status"
area_stop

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
echo "network: traced $traced; socket families seen: $families; $failures failures"
((failures == 0))
