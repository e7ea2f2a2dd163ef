#!/usr/bin/env bash
# Fuzzes every reader of outside data with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer:
# builds all targets (scripts/fuzz/CMakeLists.txt lists them), runs each, and fails when any target
# finds a crash, a sanitizer report or a broken property. Not part of `make test`.
#   FUZZ_SECONDS  how long to run each target (default 60)
#   FUZZ_RUNS     run each target this many times instead, however long it takes (e.g. 1000000)
#   FUZZ_TARGETS  the names of the targets to run, separated by blanks (default all)
#   FUZZ_JOBS     how many targets build and run at once (default 4)
#   FUZZ_BUILD    where to build and keep the growing corpora and logs (default build/fuzz)
# A target's seed folder may have a libFuzzer dictionary beside it (<seeds>.dict). The committed
# seeds stay as they are; inputs the fuzzer finds go to the build folder's corpus/,
# and a failing input is saved there as <target>-crash-… (or -leak-, -timeout-, -oom-).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
runs=${FUZZ_RUNS:-}
jobs=${FUZZ_JOBS:-4}
build=${FUZZ_BUILD:-$root/build/fuzz}

# The back end uses std::expected from g++ 12's library, which clang only accepts from version 19
# on (earlier ones lack the constrained destructors it needs).
compiler=clang++-19
if ! command -v "$compiler" >/dev/null; then
    echo "fuzz: installing clang-19"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends clang-19 libclang-rt-19-dev >/dev/null
fi

echo "fuzz: building the targets in $build"
cmake -S "$root/scripts/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1 || {
    cat "$build/build.log"
    exit 1
}

declare -A seeds=()
all=()
while read -r name folder; do
    seeds[$name]=$folder
    all+=("$name")
done <"$build/targets.txt"
read -r -a chosen <<<"${FUZZ_TARGETS:-${all[*]}}"
for name in "${chosen[@]}"; do
    [[ -v seeds[$name] ]] || {
        echo "fuzz: no target $name" >&2
        exit 2
    }
done

if [[ -n $runs ]]; then
    limit=(-runs="$runs")
    echo "fuzz: ${#chosen[@]} targets, $runs runs each, $jobs at a time"
else
    limit=(-max_total_time="$seconds")
    echo "fuzz: ${#chosen[@]} targets, ${seconds}s each, $jobs at a time"
fi

# Runs one target into its log; libFuzzer's exit status tells whether it found something.
run() {
    local name=$1
    local dictionary=()
    [[ -f ${seeds[$name]}.dict ]] && dictionary=(-dict="${seeds[$name]}.dict")
    mkdir -p "$build/corpus/$name"
    "$build/$name" "${limit[@]}" "${dictionary[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/$name-" "$build/corpus/$name" "${seeds[$name]}" \
        >"$build/$name.log" 2>&1
}

# One line per target as it ends: its name, the runs it made and whether it passed.
report() {
    local name=$1 status=$2 executed
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$name.log")
    if ((status == 0)); then
        printf 'fuzz: %-24s %10s runs  ok\n' "$name" "${executed:-?}"
    else
        printf 'fuzz: %-24s %10s runs  FAILED (exit %d), see %s\n' "$name" "${executed:-?}" \
            "$status" "$build/$name.log"
        grep -E '^(==[0-9]+==ERROR|SUMMARY|broken:|.*runtime error:|artifact_prefix=)' \
            "$build/$name.log" | head -n 8 || true
    fi
}

declare -A running=()
failed=0
finish_one() {
    local pid status=0
    wait -n -p pid "${!running[@]}" || status=$?
    report "${running[$pid]}" "$status"
    ((status == 0)) || failed=$((failed + 1))
    unset "running[$pid]"
}
for name in "${chosen[@]}"; do
    while ((${#running[@]} >= jobs)); do
        finish_one
    done
    run "$name" &
    running[$!]=$name
done
while ((${#running[@]} > 0)); do
    finish_one
done

if ((failed > 0)); then
    echo "fuzz: $failed of ${#chosen[@]} targets FAILED"
    exit 1
fi
echo "fuzz: all ${#chosen[@]} targets passed"
