# Shared by the reliability and security scripts, which source it with their build folder and
# their own work folder: `source common.sh BUILD WORK`. Each script runs on a display of its own
# (scripts/with-display): the program, its files, a stand-in status area for the tray, and bounded
# polling in place of fixed waits.

set -uo pipefail
work=$2
program="$1/apps/desktop/shell/tovikin"
file_check="$1/apps/desktop/shell/tovikin_file_check"
status_area="$1/deskhost/deskhost_status_area"
drag_source="$1/deskhost/deskhost_drag_source"
data_folder_name=com.vastremolkin.tovikin

# The preferences file as the program writes it, with the first-run notice seen (so no settings
# window opens by itself), the menus in Chinese (their labels are what the scripts click) and
# privacy mode off or on; written into the data folder, which is created.
seed_preferences() {
    mkdir -p "$XDG_DATA_HOME/$data_folder_name"
    {
        printf '{\n  "privacyMode": %s,\n  "showKeyboard": true,\n  "showMouse": true,\n' "$1"
        printf '  "highlightConsent": false,\n  "noticeSeen": true,\n'
        printf '  "privacyShortcut": "CommandOrControl+Alt+P",\n  "coat": 0,\n  "coatId": "tuxedo",\n'
        printf '  "scale": 1.0,\n  "sleepMinutes": 5,\n  "language": "zh-CN",\n'
        printf '  "leftHandedMouse": false\n}'
    } >"$XDG_DATA_HOME/$data_folder_name/preferences.json"
}

# The compact form of the same record, as tovikin_file_check prints it.
preferences_compact() {
    printf '{"privacyMode":%s,"showKeyboard":true,"showMouse":true,"highlightConsent":false,' "$1"
    printf '"noticeSeen":true,"privacyShortcut":"CommandOrControl+Alt+P","coat":0,'
    printf '"coatId":"tuxedo","scale":1.0,"sleepMinutes":5,"language":"zh-CN",'
    printf '"leftHandedMouse":false}\n'
}

# Failures are collected, not fatal: a script reports all it saw and then fails.
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Polls `command` every twentieth of a second for up to `seconds`; fails when it never holds.
wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 20))
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.05
    done
}

# A private home for the program: data, cache and configuration folders of its own.
use_home() {
    export HOME=$1
    export XDG_DATA_HOME=$1/data XDG_CACHE_HOME=$1/cache XDG_CONFIG_HOME=$1/config
    export NO_AT_BRIDGE=1
    unset GDK_BACKEND
    mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"
}

# start_program LOGS [WRAPPER…]: starts the program (through WRAPPER if given) with its standard
# output and error in LOGS/stdout.txt and LOGS/stderr.txt; sets program_pid to the program itself.
start_program() {
    local logs=$1
    shift
    mkdir -p "$logs"
    "$@" "$program" >"$logs/stdout.txt" 2>"$logs/stderr.txt" &
    launcher_pid=$!
    program_pid=$launcher_pid
    if (($#)); then
        wait_for 30 program_started || return 1
    fi
}
# A wrapper either becomes the program or starts it as its child.
program_started() {
    if [[ $(cat "/proc/$launcher_pid/comm" 2>/dev/null) == tovikin ]]; then
        program_pid=$launcher_pid
    else
        program_pid=$(pgrep -P "$launcher_pid" -x tovikin | head -n 1)
    fi
    [[ -n $program_pid ]]
}

program_running() { kill -0 "$program_pid" 2>/dev/null; }

# start_session LOGS [WRAPPER…]: the status area, then the program until its pet window shows.
# Reports what went wrong and fails when it does not come up.
start_session() {
    area_start || fail "the status area did not start"
    if ! start_program "$@" || ! wait_for_pet; then
        fail "the program did not come up: $(tail -n 5 "$1/stderr.txt")"
        kill -9 "$program_pid" 2>/dev/null
        area_stop
        return 1
    fi
}

# Sets pet_window to the program's pet window once it is on screen.
pet_shown() {
    pet_window=$(xdotool search --all --onlyvisible --pid "$program_pid" --name '^Tovikin$' 2>/dev/null |
        head -n 1)
    [[ -n $pet_window ]]
}
# Waits for the pet window, or for the program to end. The search that found the window is the
# answer: xdotool gives up a whole search when a window goes while it walks them (the program
# makes and drops a few as it starts), so a second search right after may miss a window that is
# on screen.
wait_for_pet() {
    wait_for 60 pet_or_ended && [[ -n $pet_window ]]
}
pet_or_ended() { pet_shown || ! program_running; }

# Whether a window of the program other than the pet, titled "Tovikin · …", is on screen; sets
# secondary_window to it (see wait_for_pet on searching again).
secondary_window_shown() {
    secondary_window=$(xdotool search --all --onlyvisible --pid "$program_pid" --name '^Tovikin · ' \
        2>/dev/null | head -n 1)
    [[ -n $secondary_window ]]
}

# Whether the window shows its page: more than one colour in it.
window_drawn() { [[ $(import -window "$1" -format '%k' info:- 2>/dev/null) -gt 1 ]]; }

# The pet window's top-left corner as "x y".
pet_position() {
    xdotool getwindowgeometry --shell "$pet_window" 2>/dev/null |
        awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } END { print x, y }'
}

# The status area: area_start runs it, `area COMMAND` sends one command and prints the answer.
area_start() {
    coproc AREA { "$status_area"; }
    local line
    read -r -t 20 line <&"${AREA[0]}" && [[ $line == ready ]]
}
area() {
    local line
    echo "$*" >&"${AREA[1]}"
    read -r -t 60 line <&"${AREA[0]}" || line="error no answer"
    echo "$line"
}
area_stop() {
    [[ -n ${AREA_PID:-} ]] || return 0
    local pid=$AREA_PID
    exec {AREA[1]}>&-
    wait "$pid" 2>/dev/null
}

# The file's record in compact form, "missing", or what is wrong with it.
record_of() { "$file_check" "$1" "$2"; }

# Ends the program through the tray menu's quit entry and waits for it; sets exit_status to its
# exit status ("killed" when it had to be killed).
quit_program() {
    local clicked
    clicked=$(area click 退出Tovikin)
    [[ $clicked == clicked ]] || echo "quit: $clicked" >&2
    exit_status=0
    if ! wait_for 30 program_ended; then
        kill -9 "$program_pid"
        exit_status=killed
    fi
    wait "$launcher_pid" || [[ $exit_status == killed ]] || exit_status=$?
}
program_ended() { ! program_running; }
