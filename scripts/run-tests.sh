#!/bin/sh
# Builds Stowdex with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test suite headless through CTest.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/tests"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DSTOWDEX_SANITIZE=ON -DSTOWDEX_BUILD_TESTS=ON
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300
