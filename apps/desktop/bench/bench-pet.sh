#!/usr/bin/env bash
# The pet window against its floor, measured in one run on one display: the pet page idle (half
# rate) against one antialiased three.js sphere drawn at 30 frames per second in the same host
# window size, and the pet while 10 keys a second are typed against the sphere at 60. Prints each
# window's figures (deskhost/bench/measure-window.sh says how they are taken) and the ratios; the
# one judged is the CPU time of one drawn frame, pet ÷ sphere. A figure of the pet counts only
# with the pet's look: a picture of each window is saved (into out/bench-pet/ or BENCH_PICTURES)
# after its warm-up, and the idle pet's is checked against the reference picture of the pet's
# look before the ratios are printed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)

if [[ ${1:-} != --on-display ]]; then
    build=$(cd "${1:-build}" && pwd)
    sphere=$(find "$build" -type f -name deskhost_bench_host -perm -u+x | head -n 1)
    pet=$(find "$build" -type f -name tovikin_bench_pet_host -perm -u+x | head -n 1)
    reference=$(find "$build" -type f -name tovikin_look_reference_host -perm -u+x | head -n 1)
    if [[ -z $sphere || -z $pet || -z $reference || ! -f $build/look-reference/index.html ]]; then
        echo "deskhost_bench_host, tovikin_bench_pet_host or the look reference is not built" \
            "in $build" >&2
        exit 1
    fi
    exec "$root/scripts/with-display" bash "$0" --on-display "$sphere" "$pet" "$reference" \
        "$build/look-reference"
fi
sphere=$2
pet=$3
reference_host=$4
reference_page=$5
source "$root/deskhost/bench/measure-window.sh"
pictures=${BENCH_PICTURES:-$root/out/bench-pet}
mkdir -p "$pictures"

MEASURE_PICTURE="$pictures/sphere-30.png" measure "sphere at 30 fps" "$sphere" "scene=sphere&fps=30"
sphere30=("$MEASURED_CPU" "$MEASURED_FPS" "$MEASURED_PSS_MB" "$MEASURED_RSS_MB")
MEASURE_PICTURE="$pictures/pet-idle.png" measure "pet, idle" "$pet" idle
idle=("$MEASURED_CPU" "$MEASURED_FPS" "$MEASURED_PSS_MB" "$MEASURED_RSS_MB")
MEASURE_PICTURE="$pictures/sphere-60.png" measure "sphere at 60 fps" "$sphere" "scene=sphere&fps=60"
sphere60=("$MEASURED_CPU" "$MEASURED_FPS")
MEASURE_PICTURE="$pictures/pet-typing.png" measure "pet, typing 10 keys/s" "$pet" typing
typing=("$MEASURED_CPU" "$MEASURED_FPS")

# The pet's look: the idle pet's picture against a reference picture of the same window drawn
# the way the pet is meant to look (the scene on an antialiased canvas with the rim of four
# unblurred drop shadows, its clock standing still), judged by scripts/look/compare-look.
reference_picture() {
    local host window last="" tries
    "$reference_host" "$reference_page" tuxedo 1 >/dev/null 2>&1 &
    host=$!
    for tries in $(seq 150); do
        window=$(xdotool search --onlyvisible --pid "$host" 2>/dev/null | head -n 1)
        if [[ -n $window ]] && import -window "$window" "$pictures/reference.png" 2>/dev/null &&
            (($(identify -format %k "$pictures/reference.png") > 100)); then
            # its clock stands still: two pictures in a row alike mean it has settled
            [[ -n $last ]] && compare -metric AE "$last" "$pictures/reference.png" null: 2>/dev/null &&
                break
            last="$pictures/reference-before.png"
            cp "$pictures/reference.png" "$last"
        fi
        sleep 0.2
    done
    kill "$host" 2>/dev/null || true
    wait "$host" 2>/dev/null || true
    rm -f "$pictures/reference-before.png"
    ((tries < 150))
}
if ! reference_picture; then
    echo "look check: the reference did not settle; no ratios reported" >&2
    exit 1
fi
if ! look=$("$root/scripts/look/compare-look" "$pictures/reference.png" "$pictures/pet-idle.png"); then
    echo "look check failed: $look; no ratios reported" >&2
    exit 1
fi
echo "look check: the idle pet looks like the reference ($look)"

# A busy machine can keep a window from drawing at its rate, which lowers its CPU share but
# not the CPU time of one drawn frame: that time is the judged figure (goal ≤ 2×, then ≤ 1.5×),
# judged only when the pet drew at least 27 of its 30 frames/s idle (60 while typing: it draws
# every frame then). The CPU shares are shown beside it.
cpu_ratios() {
    awk -v name="$1" -v a="$2" -v fa="$3" -v ra="$4" -v b="$5" -v fb="$6" -v rb="$7" 'BEGIN {
        if (fa <= 0 || fb <= 0) {
            printf "%-38s no frames drawn\n", name
            exit
        }
        r = (a / fa) / (b / fb)
        if (fa < 0.9 * ra)
            verdict = sprintf("not judged: %.1f of %d frames/s drawn", fa, ra)
        else
            verdict = r <= 1.5 ? "met, also ≤ 1.5×" : r <= 2 ? "met" : "not met"
        printf "%-38s %6.1f ms / %5.1f ms = %4.2f×  (goal ≤ 2×: %s)\n", name, 10 * a / fa,
            10 * b / fb, r, verdict
        printf "%-38s %6.1f of %d / %4.1f of %d\n", "  frames/s drawn", fa, ra, fb, rb
        printf "%-38s %6.1f %% / %5.1f %% = %4.2f×\n", "  CPU, % of one core", a, b, a / b
    }'
}
echo "ratios (machine load average $(cut -d ' ' -f 1 /proc/loadavg)):"
cpu_ratios "CPU per drawn frame, pet idle ÷ sphere" "${idle[0]}" "${idle[1]}" 30 \
    "${sphere30[0]}" "${sphere30[1]}" 30
cpu_ratios "… pet typing ÷ sphere at 60" "${typing[0]}" "${typing[1]}" 60 \
    "${sphere60[0]}" "${sphere60[1]}" 60
# Other programs mapping the same libraries at the same time lower a window's PSS; its RSS is
# shown beside it.
awk -v a="${idle[2]}" -v b="${sphere30[2]}" -v ra="${idle[3]}" -v rb="${sphere30[3]}" 'BEGIN {
    r = a / b
    printf "%-38s %6.1f MB / %6.1f MB = %4.2f×  (goal ≤ 1.15×: %s)\n", "PSS, pet idle ÷ sphere at 30 fps", a, b,
        r, r <= 1.15 ? "met" : "not met"
    printf "%-38s %6.1f MB / %6.1f MB = %4.2f×\n", "  RSS", ra, rb, ra / rb
}'
