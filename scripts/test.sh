#!/usr/bin/env bash
# Sets up (installs and builds) and runs every test of the project.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${KESTROVA_BUILD_DIR:-build}
cd "$build_dir"
# Window tests run offscreen; the few that need a real X display start their own Xvfb.
ctest --output-on-failure --timeout 600 "$@"
