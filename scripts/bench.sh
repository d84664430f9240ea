#!/usr/bin/env bash
# Builds a Release tree and runs every benchmark (never part of the tests).
#   scripts/bench.sh [benchmark-filter]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${BUILD_DIR:-build-release}
# The programs as scripts/run.sh builds them.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DRAMPJET_BULLET_FROM_SOURCE=ON -DRAMPJET_BULLET_LTO=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
for b in "$build_dir"/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b" --benchmark_filter="${1:-.}"
done
