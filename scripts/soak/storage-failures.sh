#!/usr/bin/env bash
# What the program does when its files cannot be written: once with the data folder on a small
# file system that is then filled up, once with a data folder it may not write to. In both, a
# privacy toggle (by the shortcut, then through the tray menu) fails, opens the settings window
# and leaves preferences.json as it was; a window move writes one line "无法保存桌宠位置：…" and
# leaves window-position.json as it was. Once space or permission is back, the next toggle and the
# next move are saved again. Runs on a display of its own (scripts/with-display).
#   storage-failures.sh BUILD WORK
# A full file system needs root (to mount it); where it cannot be mounted that case is skipped
# with a line saying so. Root ignores folder permissions, so the unwritable case then runs the program
# without the capabilities that let it.
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh" "$1" "$2"

# Whether the program wrote a line on standard error about a position it could not save.
position_reported() { grep -q '^无法保存桌宠位置：' "$logs/stderr.txt"; }

# holds KIND FILE RECORD: whether the file holds that record.
holds() { [[ $(record_of "$1" "$2") == "$3" ]]; }

# run_case NAME TOGGLE WRAPPER…: the program is started through WRAPPER with the data folder
# already seeded and made unwritable by the caller; `restore` makes it writable again. TOGGLE is
# "key" (the shortcut) or "menu" (the tray's privacy entry).
run_case() {
    local name=$1 toggle=$2
    shift 2
    local folder="$XDG_DATA_HOME/$data_folder_name"
    logs="$work/$name"
    cp "$folder/preferences.json" "$work/$name-preferences.before"
    cp "$folder/window-position.json" "$work/$name-position.before"
    start_session "$logs" "$@" || return
    [[ $(pet_position) == "300 200" ]] ||
        fail "$name: the window came up at $(pet_position), not where the file says (300 200)"
    make_unwritable

    local clicked
    if [[ $toggle == key ]]; then
        xdotool key ctrl+alt+p
    else
        clicked=$(area click 隐私模式)
        [[ $clicked == clicked ]] || fail "$name: the privacy entry: $clicked"
    fi
    wait_for 30 secondary_window_shown ||
        fail "$name: the failed privacy toggle did not open the settings window"
    cmp -s "$folder/preferences.json" "$work/$name-preferences.before" ||
        fail "$name: preferences.json changed: $(record_of preferences "$folder/preferences.json")"

    xdotool windowmove --sync "$pet_window" 500 400
    wait_for 30 position_reported ||
        fail "$name: a move that could not be saved was not reported"
    cmp -s "$folder/window-position.json" "$work/$name-position.before" ||
        fail "$name: window-position.json changed: $(record_of position \
            "$folder/window-position.json")"
    echo "$name: $(grep -m 1 '^无法保存桌宠位置：' "$logs/stderr.txt")"

    restore
    if [[ $toggle == key ]]; then
        xdotool key ctrl+alt+p
    else
        clicked=$(area click 隐私模式)
        [[ $clicked == clicked ]] || fail "$name: the privacy entry: $clicked"
    fi
    local on
    on=$(preferences_compact true)
    wait_for 30 holds preferences "$folder/preferences.json" "$on" ||
        fail "$name: the toggle after recovery was not saved:" \
            "$(record_of preferences "$folder/preferences.json")"
    xdotool windowmove --sync "$pet_window" 520 410
    wait_for 30 holds position "$folder/window-position.json" '{"x":520,"y":410}' ||
        fail "$name: the move after recovery was not saved:" \
            "$(record_of position "$folder/window-position.json")"

    quit_program
    [[ $exit_status == 0 ]] || fail "$name: the program ended with status $exit_status"
    area_stop
}

seed() {
    seed_preferences false
    printf '{"x":300,"y":200}' >"$XDG_DATA_HOME/$data_folder_name/window-position.json"
}

# A full file system.
use_home "$work/full-home"
if ((EUID == 0)) && mount -t tmpfs -o size=256k,mode=0755 tovikin-soak "$XDG_DATA_HOME"; then
    full=$XDG_DATA_HOME
    trap 'mountpoint -q "$full" && umount "$full"' EXIT
    seed
    make_unwritable() {
        # Fills every block; the last write ends with "No space left on device".
        dd if=/dev/zero of="$XDG_DATA_HOME/filler" bs=4096 status=none 2>/dev/null
        local left
        left=$(df --output=avail "$XDG_DATA_HOME" | tail -n 1)
        ((left == 0)) || fail "full disk: $left KiB still free"
    }
    restore() { rm -f "$XDG_DATA_HOME/filler"; }
    run_case full-disk key
else
    echo "full-disk: skipped (a small file system could not be mounted; that needs root)"
fi

# A data folder the program may not write to.
use_home "$work/unwritable-home"
seed
make_unwritable() { chmod 0555 "$XDG_DATA_HOME/$data_folder_name"; }
restore() { chmod 0755 "$XDG_DATA_HOME/$data_folder_name"; }
wrapper=()
((EUID == 0)) && wrapper=(setpriv --bounding-set=-dac_override,-dac_read_search --)
if ((${#wrapper[@]})) && ! "${wrapper[@]}" true 2>/dev/null; then
    echo "unwritable-folder: skipped (root writes anywhere, and its capabilities cannot be dropped)"
else
    run_case unwritable-folder menu "${wrapper[@]}"
fi

echo "storage failures: $failures failures"
((failures == 0))
