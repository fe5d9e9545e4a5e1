#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz and runs each for a bounded time on a copy of its seed corpus; fails on any
# finding (crash, sanitizer report, leak, timeout, out-of-memory).
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]      (default 12 s, all targets)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh linux
seconds=${1:-12}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings_fuzzer yuma_fuzzer ephemeris_csv_fuzzer nmea_fuzzer
    message_body_fuzzer)
build=build-fuzz

# The library's own code carries the coverage hooks, so its branches guide the fuzzer.
san="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DPELMOR_BUILD_TESTS=OFF -DPELMOR_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

work="$build/fuzz-run"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in "${targets[@]}"; do
    echo "=== $t (${seconds} s)"
    rm -rf "${work:?}/$t"
    mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
    cp fuzz/corpus/"${t%_fuzzer}"/* "$work/$t/corpus/"
    # Run in the target's own directory: readers may look for side files in the working directory.
    if ! (cd "$work/$t" && "$root/$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=artifacts/ corpus \
            >log.txt 2>&1); then
        echo "FINDING in $t: see $work/$t/log.txt and $work/$t/artifacts/" >&2
        tail -n 40 "$work/$t/log.txt" >&2
        status=1
    else
        grep -E '^stat::number_of_executed_units' "$work/$t/log.txt" || true
    fi
done
[ $status -eq 0 ] && echo "fuzzing passed: ${targets[*]}"
exit $status
