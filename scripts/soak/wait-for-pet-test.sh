#!/usr/bin/env bash
# The soak's wait for the pet window, against an xdotool whose search of the program's windows
# fails now and then as the real one does when a window goes during the search: the wait takes
# the search that found the window and does not ask again.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
# Searches answer, in turn: nothing yet, the window, an X error; then the window again.
cat >"$work/bin/xdotool" <<'STUB'
#!/usr/bin/env bash
count_file=$(dirname "$0")/searches
count=$(($(cat "$count_file" 2>/dev/null || echo 0) + 1))
echo "$count" >"$count_file"
case $count in
1) exit 1 ;;
3)
    echo "X Error of failed request:  BadWindow (invalid Window parameter)" >&2
    exit 1
    ;;
*) echo 4194319 ;;
esac
STUB
chmod +x "$work/bin/xdotool"
PATH="$work/bin:$PATH"
# shellcheck source=common.sh
source "$here/common.sh" "$work/build" "$work"
program_pid=$$

status=0
if ! wait_for_pet; then
    echo "FAIL: the wait did not take the search that found the window"
    status=1
elif [[ $pet_window != 4194319 ]]; then
    echo "FAIL: the pet window is '$pet_window'"
    status=1
fi
searches=$(cat "$work/bin/searches")
[[ $searches == 2 ]] || {
    echo "FAIL: $searches searches, where the second found the window"
    status=1
}

# A program that ends before its window shows is no pet, whatever an earlier wait found.
rm -f "$work/bin/searches"
sleep 0.2 &
program_pid=$!
wait "$program_pid"
if wait_for_pet; then
    echo "FAIL: a program that ended counted as showing its pet"
    status=1
fi
((status == 0)) && echo "ok"
exit "$status"
