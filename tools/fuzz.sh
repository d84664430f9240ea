#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   tools/fuzz.sh [SECONDS]       default 60 s per target
#   BUILD_DIR=... tools/fuzz.sh   build folder (default build-fuzz)
# New inputs found are kept in $BUILD_DIR/corpus/<target>; crashes are written
# to $BUILD_DIR/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build_dir=${BUILD_DIR:-build-fuzz}
cxx=${CXX:-$(command -v clang++-14 || command -v clang++)}
cmake -S fuzz -B "$build_dir" -G Ninja -DRAMPJET_FUZZ=ON -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "${JOBS:-4}"
mkdir -p "$build_dir/artifacts"
for target in json_reader_fuzz answer_handler_fuzz; do
  seeds="fuzz/corpus/${target%_fuzz}"
  corpus="$build_dir/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for ${seconds} s"
  "$build_dir/$target" -max_total_time="$seconds" -max_len=4096 -timeout=5 \
    -artifact_prefix="$build_dir/artifacts/" "$corpus" "$seeds"
done
