#!/usr/bin/env bash
# The pet window against its floor, measured in one run on one display: the pet page idle (half
# rate) against one antialiased three.js sphere drawn at 30 frames per second in the same host
# window size, and the pet while 10 keys a second are typed against the sphere at 60. Prints each
# window's figures (deskhost/bench/measure-window.sh says how they are taken) and the ratios.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)

if [[ ${1:-} != --on-display ]]; then
    build=$(cd "${1:-build}" && pwd)
    sphere=$(find "$build" -type f -name deskhost_bench_host -perm -u+x | head -n 1)
    pet=$(find "$build" -type f -name tovikin_bench_pet_host -perm -u+x | head -n 1)
    if [[ -z $sphere || -z $pet ]]; then
        echo "deskhost_bench_host or tovikin_bench_pet_host is not built in $build" >&2
        exit 1
    fi
    exec "$root/scripts/with-display" bash "$0" --on-display "$sphere" "$pet"
fi
sphere=$2
pet=$3
source "$root/deskhost/bench/measure-window.sh"

measure "sphere at 30 fps" "$sphere" "scene=sphere&fps=30"
sphere30=("$MEASURED_CPU" "$MEASURED_FPS" "$MEASURED_PSS_MB" "$MEASURED_RSS_MB")
measure "pet, idle" "$pet" idle
idle=("$MEASURED_CPU" "$MEASURED_FPS" "$MEASURED_PSS_MB" "$MEASURED_RSS_MB")
measure "sphere at 60 fps" "$sphere" "scene=sphere&fps=60"
sphere60=("$MEASURED_CPU" "$MEASURED_FPS")
measure "pet, typing 10 keys/s" "$pet" typing
typing=("$MEASURED_CPU" "$MEASURED_FPS")

# A busy machine can keep a window from drawing at its rate, which lowers its CPU share: a share
# is judged against the goal only when both windows drew at least 90 % of their rates (the pet
# draws every second frame of the display's 60 when idle, every frame while typing). The CPU time
# of one drawn frame compares the two drawings whatever rate each reached.
cpu_ratios() {
    awk -v name="$1" -v a="$2" -v fa="$3" -v ra="$4" -v b="$5" -v fb="$6" -v rb="$7" -v goal="$8" 'BEGIN {
        r = a / b
        if (fa < 0.9 * ra || fb < 0.9 * rb)
            verdict = sprintf("not judged: %.0f of %d and %.0f of %d frames/s drawn", fa, ra, fb, rb)
        else
            verdict = r <= goal ? "met" : "not met"
        printf "%-38s %6.1f %% / %6.1f %% = %4.2f×  (goal ≤ %s×: %s)\n", name, a, b, r, goal, verdict
        if (fa > 0 && fb > 0)
            printf "%-38s %6.1f ms / %5.1f ms = %4.2f×\n", "  CPU time per drawn frame",
                10 * a / fa, 10 * b / fb, (a / fa) / (b / fb)
    }'
}
echo "ratios (machine load average $(cut -d ' ' -f 1 /proc/loadavg)):"
cpu_ratios "CPU, pet idle ÷ sphere at 30 fps" "${idle[0]}" "${idle[1]}" 30 \
    "${sphere30[0]}" "${sphere30[1]}" 30 1.5
cpu_ratios "CPU, pet typing ÷ sphere at 60 fps" "${typing[0]}" "${typing[1]}" 60 \
    "${sphere60[0]}" "${sphere60[1]}" 60 1.5
# Other programs mapping the same libraries at the same time lower a window's PSS; its RSS is
# shown beside it.
awk -v a="${idle[2]}" -v b="${sphere30[2]}" -v ra="${idle[3]}" -v rb="${sphere30[3]}" 'BEGIN {
    r = a / b
    printf "%-38s %6.1f MB / %6.1f MB = %4.2f×  (goal ≤ 1.15×: %s)\n", "PSS, pet idle ÷ sphere at 30 fps", a, b,
        r, r <= 1.15 ? "met" : "not met"
    printf "%-38s %6.1f MB / %6.1f MB = %4.2f×\n", "  RSS", ra, rb, ra / rb
}'
