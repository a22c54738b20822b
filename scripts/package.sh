#!/usr/bin/env bash
# Sets up and builds (as scripts/setup.sh does), then makes the Debian package
# kestrova_VERSION_ARCH.deb in the build folder. Install it with
#   sudo apt install ./build/kestrova_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${KESTROVA_BUILD_DIR:-build}
cd "$build_dir"
cpack -G DEB
