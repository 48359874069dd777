#!/bin/sh
# Builds the benchmark program (optimised, no sanitizers) and runs it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTOWDEX_SANITIZE=OFF -DSTOWDEX_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" --target stowdex_bench
QT_QPA_PLATFORM=offscreen "$build/bench/stowdex_bench" "$@"
