#!/bin/sh
# Installs, with apt-get, the Debian packages that building and running
# Stowdex needs and that are not installed yet, and what the tests read
# printed plans and contents sheets back with: poppler-utils (pdftotext), the
# standard PDF fonts' metric twins (fonts-urw-base35) and a font with Japanese
# letters (fonts-droid-fallback). Extra packages may be named as arguments
# (the run script adds the X virtual framebuffer when there is no display);
# the word "fuzz" stands for the clang toolchain with libFuzzer that the fuzz
# target needs (the test script asks for it).
set -eu
packages="cmake make g++ qt6-base-dev libgl-dev fonts-dejavu-core poppler-utils fonts-urw-base35 fonts-droid-fallback"
for extra in "$@"; do
    if [ "$extra" = fuzz ]; then
        packages="$packages clang libclang-rt-14-dev"
    else
        packages="$packages $extra"
    fi
done
missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    # shellcheck disable=SC2086
    apt-get install -y --no-install-recommends $missing
fi
