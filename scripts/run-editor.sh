#!/bin/sh
# Builds the editor and starts it on a plan folder: the first argument, or
# $HOME/StowdexPlan when none is given. The folder is created when missing.
# Without a display the editor runs in an X virtual framebuffer.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
plan="${1:-$HOME/StowdexPlan}"
extra=""
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    extra="xvfb xauth"
fi
# shellcheck disable=SC2086
"$root/scripts/install-deps.sh" $extra
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTOWDEX_SANITIZE=OFF -DSTOWDEX_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" --target Stowdex
mkdir -p "$plan"
cd "$plan"
echo "Stowdex plan folder: $(pwd)"
if [ -n "$extra" ]; then
    echo "No display found: running the editor in a virtual X display (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1366x768x24" "$build/Stowdex"
fi
exec "$build/Stowdex"
