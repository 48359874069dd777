#!/bin/sh
# Installs, with apt-get, the Debian packages that building and running
# Stowdex needs and that are not installed yet, and poppler-utils, whose
# pdftotext the tests read printed plans and contents sheets back with. Extra
# packages may be named as arguments (the run script adds the X virtual
# framebuffer when there is no display).
set -eu
packages="cmake make g++ qt6-base-dev libgl-dev fonts-dejavu-core poppler-utils $*"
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
