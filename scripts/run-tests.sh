#!/bin/sh
# Builds Stowdex with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test suite headless through CTest. When clang with libFuzzer is there,
# the drawing reader's fuzz target is built too (build/fuzz, the model library
# and the target only) and runs for 60 seconds beside the suites; a crash it
# finds fails the run.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/tests"
fuzzbuild="$root/build/fuzz"
"$root/scripts/install-deps.sh" fuzz
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DSTOWDEX_SANITIZE=ON -DSTOWDEX_BUILD_TESTS=ON
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)"

fuzzer=""
if command -v clang++ >/dev/null 2>&1; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$fuzzbuild" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSTOWDEX_FUZZ=ON -DSTOWDEX_BUILD_TESTS=OFF -DSTOWDEX_BUILD_BENCH=OFF >/dev/null
    cmake --build "$fuzzbuild" --parallel "$(nproc 2>/dev/null || echo 2)" --target stowdex_fuzz_drawing
    # New inputs go to a scratch folder; the seeds in fuzz/corpus are only read.
    rm -rf "$fuzzbuild/run"
    mkdir -p "$fuzzbuild/run/corpus"
    "$fuzzbuild/fuzz/stowdex_fuzz_drawing" -max_total_time=60 -print_final_stats=1 \
        -artifact_prefix="$fuzzbuild/run/" "$fuzzbuild/run/corpus" "$root/fuzz/corpus" \
        >"$fuzzbuild/run/fuzz.log" 2>&1 &
    fuzzer=$!
    echo "Fuzzing the drawing reader for 60 s beside the test suites (log: $fuzzbuild/run/fuzz.log)"
else
    echo "clang++ not found: the fuzz target is skipped"
fi

cd "$build"
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 | tee "$build/ctest.log" || status=1
grep -q "tests passed, 0 tests failed" "$build/ctest.log" || status=1

if [ -n "$fuzzer" ]; then
    if wait "$fuzzer"; then
        echo "Fuzz target: no crash in 60 s ($(grep -E 'stat::(number_of_executed_units|average_exec_per_sec)' "$fuzzbuild/run/fuzz.log" | tr '\n' ' '))"
    else
        echo "Fuzz target FAILED: the input that crashed it is in $fuzzbuild/run/ (crash-*); the log:"
        tail -n 60 "$fuzzbuild/run/fuzz.log"
        status=1
    fi
    # The suites' summary last, where a reader of the run looks for it.
    grep -E "tests passed|tests failed|Total Test time" "$build/ctest.log" || true
fi
exit "$status"
