#!/usr/bin/env bash
# Builds and runs the whole test suite: the Linux build (from a lone clone of the committed tree),
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, the 32-bit Windows DLL
# with its export check and wine runs, a short bounded run of every fuzz target, and the format
# check; and the tests that run the library on several threads at once under ThreadSanitizer.
# Pick stages by name: scripts/test.sh linux sanitize tsan windows fuzz format
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(linux sanitize tsan windows fuzz format)

scripts/deps.sh linux

for stage in "${stages[@]}"; do
    echo "=== $stage"
    case "$stage" in
    linux)
        # A fresh clone of the committed tree, alone in a temporary folder: a test that reads
        # anything outside the repository fails here. The second ctest runs with glibc's maths
        # functions on their code for CPUs without FMA and AVX2. Then the suite again, built
        # with -mfma where the CPU has FMA, as the results must not depend on the compiler
        # fusing multiply-adds.
        lone=$(mktemp -d)
        git clone -q "$PWD" "$lone/pelmor"
        cmake -S "$lone/pelmor" -B "$lone/pelmor/build" -DPELMOR_BUILD_BENCH=ON >/dev/null
        cmake --build "$lone/pelmor/build" -j"$jobs"
        ctest --test-dir "$lone/pelmor/build" --output-on-failure -j"$jobs"
        GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-AVX512F \
            ctest --test-dir "$lone/pelmor/build" --output-on-failure -j"$jobs"
        if [ "$(uname -m)" = x86_64 ] && grep -qw fma /proc/cpuinfo; then
            cmake -S "$lone/pelmor" -B "$lone/pelmor/build-fma" \
                -DCMAKE_C_FLAGS=-mfma -DCMAKE_CXX_FLAGS=-mfma >/dev/null
            cmake --build "$lone/pelmor/build-fma" -j"$jobs"
            ctest --test-dir "$lone/pelmor/build-fma" --output-on-failure -j"$jobs"
        fi
        rm -rf "$lone" ;;
    sanitize)
        san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
        cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug \
            -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
            -DCMAKE_EXE_LINKER_FLAGS="$san" -DCMAKE_SHARED_LINKER_FLAGS="$san" >/dev/null
        cmake --build build-sanitize -j"$jobs"
        ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-sanitize --output-on-failure -j"$jobs" ;;
    tsan)
        # ThreadSanitizer over the library and only the tests that use it on several threads.
        tsan="-fsanitize=thread -fno-omit-frame-pointer"
        cmake -S . -B build-tsan -DPELMOR_TEST_FOLDERS="time;api" \
            -DCMAKE_C_FLAGS="$tsan" -DCMAKE_CXX_FLAGS="$tsan" \
            -DCMAKE_EXE_LINKER_FLAGS="$tsan" -DCMAKE_SHARED_LINKER_FLAGS="$tsan" >/dev/null
        cmake --build build-tsan -j"$jobs" --target api_concurrent_tests time_tests
        TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j"$jobs" \
            -R 'ConcurrentRuns[.]|OnManyThreadsAtOnce' --repeat until-fail:3 ;;
    windows)
        scripts/deps.sh windows
        scripts/windows.sh ;;
    fuzz)
        scripts/fuzz.sh 12 ;;
    format)
        git ls-files '*.h' '*.cpp' | xargs clang-format-14 --dry-run --Werror ;;
    *) echo "unknown stage: $stage" >&2; exit 2 ;;
    esac
done
echo "all stages passed: ${stages[*]}"
