#!/usr/bin/env bash
# Kills the sim after every single store commit of a 6-round run, relaunches it
# each time and checks that the progress it loads is one whole save, also with
# the WAL removed. The suite runs the same test over a subset of the commits.
#   tools/kill-sweep.sh [BUILD_DIR]     default build
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
cmake --build "$build_dir" --target progress_kill_test rampjet-sim >/dev/null
RAMPJET_FULL_KILL_SWEEP=1 "$build_dir/tests/persistence/progress_kill_test"
