#!/usr/bin/env bash
# Fuzzes the preferences reader and quorvel's evdev event-stream reader, each for a bounded time,
# with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer. Not part of `make test`.
#   FUZZ_SECONDS  how long to run each target (default 60)
#   FUZZ_BUILD    where to build and keep the growing corpora (default build/fuzz)
# The committed seeds stay as they are; inputs the fuzzer finds go to the build folder, and a
# failing input is saved there as crash-… and makes the script fail.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shell="$root/apps/desktop/shell"
quorvel="$root/quorvel"
seconds=${FUZZ_SECONDS:-60}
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

# fuzz NAME SEEDS SOURCE…: builds the target NAME from the sources and runs it from its seeds.
fuzz() {
    local name=$1 seeds=$2
    shift 2
    local target="$build/$name"
    mkdir -p "$build/corpus-$name"
    echo "fuzz: building $target"
    "$compiler" -std=c++2b -O1 -g -fno-omit-frame-pointer \
        -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I "$shell/src" -I "$quorvel/include" -I "$quorvel/src" \
        "$@" -o "$target"
    echo "fuzz: running $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/$name-" "$build/corpus-$name" "$seeds"
}

fuzz preferences_reader_fuzz "$shell/fuzz/corpus/preferences" \
    "$shell/fuzz/preferences_reader_fuzz.cpp" \
    "$shell/src/settings/preferences.cpp" \
    "$shell/src/settings/preferences_json.cpp" \
    "$shell/src/json/events.cpp"

fuzz evdev_stream_fuzz "$quorvel/fuzz/corpus/evdev_stream" \
    "$quorvel/fuzz/evdev_stream_fuzz.cpp" \
    "$quorvel/src/platform/linux/evdev_stream.cpp" \
    "$quorvel/src/platform/linux/keycodes.cpp"
