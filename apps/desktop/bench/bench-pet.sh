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
sphere30_cpu=$MEASURED_CPU sphere30_pss=$MEASURED_PSS_MB
measure "pet, idle" "$pet" idle
idle_cpu=$MEASURED_CPU idle_pss=$MEASURED_PSS_MB
measure "sphere at 60 fps" "$sphere" "scene=sphere&fps=60"
sphere60_cpu=$MEASURED_CPU
measure "pet, typing 10 keys/s" "$pet" typing
typing_cpu=$MEASURED_CPU

ratio() {
    awk -v name="$1" -v a="$2" -v b="$3" -v goal="$4" -v unit="$5" 'BEGIN {
        r = a / b
        printf "%-44s %6.1f %s / %6.1f %s = %4.2f×  (goal ≤ %s×: %s)\n", name, a, unit, b, unit, r,
            goal, r <= goal ? "met" : "not met"
    }'
}
echo "ratios (machine load average $(cut -d ' ' -f 1 /proc/loadavg)):"
ratio "CPU, pet idle ÷ sphere at 30 fps" "$idle_cpu" "$sphere30_cpu" 1.5 "%"
ratio "CPU, pet typing ÷ sphere at 60 fps" "$typing_cpu" "$sphere60_cpu" 1.5 "%"
ratio "PSS, pet idle ÷ sphere at 30 fps" "$idle_pss" "$sphere30_pss" 1.15 "MB"
