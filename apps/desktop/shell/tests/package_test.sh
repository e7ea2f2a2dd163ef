#!/usr/bin/env bash
# The Debian package and `make install` as a user gets them. Makes the package from the build
# folder, has lintian find no error in it, unpacks it and checks its files, desktop entry, icons and
# control fields, compares it with the tree `make install` makes, removes installed trees with the
# README's own lines, and starts the unpacked program on a display of its own: the pet window comes
# up and the menu's quit ends the program with status 0.
#   package_test.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../../../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
app=com.vastremolkin.tovikin

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
files_below() { (cd "$1" && find . ! -type d | sort); }

echo "-- the package"
(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack could not make the package"; }
debs=("$work"/out/*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made ${debs[*]}"
deb=${debs[0]}
[[ $(basename "$deb") == tovikin_1.0.0_*.deb ]] || fail "package file $(basename "$deb")"
# Lintian finds no error, and its notes show the program built with Debian's hardening.
lintian --display-info --fail-on error "$deb" >"$work/lintian.log" 2>&1 &&
    ! grep -q ' hardening-no-' "$work/lintian.log" ||
    { cat "$work/lintian.log"; fail "lintian: errors, or the program is built without hardening"; }

# The program, its desktop entry, its icons, its manual page, the copyright file and the
# changelog, and nothing else (no test or tool of the build).
unpacked="$work/unpacked"
dpkg-deb -x "$deb" "$unpacked"
expected="./usr/bin/tovikin
./usr/share/applications/$app.desktop
./usr/share/doc/tovikin/changelog.gz
./usr/share/doc/tovikin/copyright
./usr/share/icons/hicolor/128x128/apps/$app.png
./usr/share/icons/hicolor/256x256/apps/$app.png
./usr/share/icons/hicolor/32x32/apps/$app.png
./usr/share/man/man1/tovikin.1.gz"
[[ $(files_below "$unpacked") == "$expected" ]] ||
    fail "the package holds"$'\n'"$(files_below "$unpacked")"$'\n'"instead of"$'\n'"$expected"

# Control fields: an exact value, or a pattern.
declare -A fields=(
    [Package]=tovikin
    [Version]=1.0.0
    [Maintainer]='Tovikin <tovikin@vastremolkin.com>'
    [Section]=x11
    [Depends]='*libwebkit2gtk-4.1-0*'
    [Recommends]=fonts-wqy-microhei
    [Description]='desktop companion pet that types along with you'$'\n'' Tovikin桌面陪伴宠物'$'\n''*'
)
for field in "${!fields[@]}"; do
    value=$(dpkg-deb -f "$deb" "$field")
    # shellcheck disable=SC2053 # the right side is a pattern on purpose
    [[ $value == ${fields[$field]} ]] || fail "control field $field is '$value', expected ${fields[$field]}"
done
# The libraries the program links are found by the system, so Depends names them all.
for library in libgtk-3-0 libayatana-appindicator3-1 libbrotli1 libc6 libstdc++6; do
    [[ $(dpkg-deb -f "$deb" Depends) == *"$library "* ]] || fail "Depends lacks $library"
done

echo "-- the desktop entry and the icons"
entry="$unpacked/usr/share/applications/$app.desktop"
report=$(desktop-file-validate "$entry" 2>&1) && [[ -z $report ]] || fail "desktop-file-validate: $report"
key() { sed -n "s/^$1=//p" "$entry"; }
[[ $(key Name) == Tovikin && $(key Terminal) == false ]] || fail "Name or Terminal in the entry"
[[ -x $unpacked/usr/bin/$(key Exec) ]] || fail "Exec=$(key Exec) is not the installed program"
for size in 32 128 256; do
    icon="$unpacked/usr/share/icons/hicolor/${size}x$size/apps/$(key Icon).png"
    [[ -f $icon ]] || fail "no ${size}-pixel icon named Icon=$(key Icon)"
    [[ $(identify -format '%wx%h' "$icon") == "${size}x$size" ]] ||
        fail "$icon is $(identify -format '%wx%h' "$icon")"
done

echo "-- make install"
# A blank in DESTDIR, which the removal below must not split at.
installed="$work/installed tree"
make -C "$root" install BUILD_DIR="$build" DESTDIR="$installed" PREFIX=/usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "make install"; }
[[ $(files_below "$installed") == "$(files_below "$unpacked")" ]] ||
    fail "make install made"$'\n'"$(files_below "$installed")"$'\n'"the package holds"$'\n'"$(files_below "$unpacked")"

echo "-- removing what make install installed, with the README's lines"
# The README's own lines, from the code blocks of its Install section: one for an install without
# DESTDIR, one that puts DESTDIR in front of each path of the list.
removal_lines=$(sed -n '/^## Install$/,/^## /s/^    \(.*install_manifest\.txt.*\)$/\1/p' "$root/README.md")
plain_removal=$(grep -v DESTDIR <<<"$removal_lines") || true
destdir_removal=$(grep DESTDIR <<<"$removal_lines") || true
[[ -n $plain_removal && $plain_removal != *$'\n'* && -n $destdir_removal && $destdir_removal != *$'\n'* ]] ||
    fail "the README's Install section should show one removal line without DESTDIR and one with it, not:"$'\n'"$removal_lines"
# The lines name build/install_manifest.txt from the repo's top folder; they run in a folder where
# `build` is the build folder, the one the installs below run in, so that a relative DESTDIR means
# the same folder to both.
top="$work/top"
mkdir "$top"
ln -s "$build" "$top/build"
# After an install into DESTDIR (none when empty) under PREFIX, the README's line for it removes
# every installed file and leaves the decoy (none when empty): a file where a line that split the
# listed paths at blanks would remove one.
removes_install() {
    local destdir=$1 prefix=$2 decoy=$3 line=$plain_removal below=${1:-$2}
    [[ -z $destdir ]] || line=$destdir_removal
    [[ $below == /* ]] || below="$top/$below"
    [[ $(files_below "$below" | wc -l) == "$(files_below "$unpacked" | wc -l)" ]] ||
        fail "the install under $below made"$'\n'"$(files_below "$below")"
    [[ -z $decoy ]] || echo decoy >"$decoy"
    local run="$line, with DESTDIR='$destdir' after an install under PREFIX='$prefix',"
    (cd "$top" && DESTDIR="$destdir" sh -c "$line") 2>&1 || fail "$run failed"
    local left
    left=$(files_below "$below")
    [[ -z $left ]] || fail "$run left below $below:"$'\n'"$left"
    [[ -z $decoy || -f $decoy ]] || fail "$run removed the decoy $decoy"
}
install_and_remove() {
    (cd "$top" && DESTDIR="$1" cmake --install build --prefix "$2") >"$work/install.log" 2>&1 ||
        { cat "$work/install.log"; fail "cmake --install, DESTDIR='$1' PREFIX='$2'"; }
    removes_install "$@"
}
removes_install "$installed" /usr "$work/installed"
# The characters that a sed replacement takes as its own, and a relative DESTDIR that starts with
# a dash, which rm takes as options unless told where they end.
install_and_remove "$work/a|b&c" /usr ''
install_and_remove -dest /usr ''
install_and_remove "$work/both dest" "/opt/odd place" "$work/both"
# Last, so that the build's list names no path outside the test's folder afterwards.
install_and_remove '' "$work/pre fix" "$work/pre"

echo "-- the unpacked program"
# Runs inside scripts/with-display: the pet window comes up, with the window class the desktop
# entry names, and draws; the pet menu's last entry, quit, ends the program with status 0.
run_unpacked() {
    local program=$1 data=$2 class=$3 log=$2/stderr.txt pid window
    NO_AT_BRIDGE=1 XDG_DATA_HOME="$data" "$program" 2>"$log" &
    pid=$!
    # Polls the condition every fifth of a second for up to 90 seconds.
    wait_for() {
        local tries=450
        until "$@"; do
            ((--tries)) || { echo "gave up waiting for: $*" >&2 && cat "$log" >&2 && return 1; }
            sleep 0.2
        done
    }
    pet_window() { window=$(xdotool search --onlyvisible --pid "$pid" --name '^Tovikin$' 2>/dev/null | head -n 1) && [[ -n $window ]]; }
    drawn() { [[ $(import -window "$window" -format '%k' info:- 2>/dev/null) -gt 1 ]]; }
    # A menu is the program's only window that the window manager does not handle.
    popup_shown() {
        local shown
        for shown in $(xdotool search --onlyvisible --pid "$pid" --name '' 2>/dev/null); do
            [[ $(xwininfo -id "$shown") == *'Override Redirect State: yes'* ]] && return 0
        done
        return 1
    }
    ended() { ! kill -0 "$pid" 2>/dev/null; }
    wait_for pet_window && wait_for drawn || return 1
    [[ $(xprop -id "$window" WM_CLASS) == *", \"$class\"" ]] ||
        { echo "the pet window's $(xprop -id "$window" WM_CLASS), not class $class" >&2 && return 1; }
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    wait_for popup_shown || return 1
    # End picks the last entry whether or not the pointer already marks one.
    xdotool key --delay 100 End Return
    wait_for ended || { kill "$pid" && return 1; }
    wait "$pid" || { echo "the program ended with status $?" >&2 && cat "$log" >&2 && return 1; }
}
export -f run_unpacked
mkdir "$work/data"
"$root/scripts/with-display" bash -c 'run_unpacked "$@"' run_unpacked \
    "$unpacked/usr/bin/tovikin" "$work/data" "$(key StartupWMClass)" ||
    fail "the unpacked program"
[[ -d $work/data/$app ]] || fail "the program made no data folder"
echo "the package and make install: all checks passed"
