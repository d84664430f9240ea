#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
#   scripts/test.sh            RelWithDebInfo build in build/
#   BUILD_DIR=... BUILD_TYPE=... scripts/test.sh [extra cmake args]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${BUILD_DIR:-build}
jobs=$(nproc)
# Bullet built from its source package as scripts/run.sh has it, without the link-time
# optimisation: that would redo Bullet's code generation for each of the many test programs.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DRAMPJET_BULLET_FROM_SOURCE=ON "$@" >/dev/null
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --timeout 600
