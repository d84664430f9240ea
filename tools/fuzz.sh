#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them all, side by side, each
# for a bounded time; one target finding a fault does not stop the others.
#   tools/fuzz.sh [SECONDS]       default 60 s per target
#   BUILD_DIR=...                 build folder (default build-fuzz)
#   FUZZ_JOBS=N                   targets run at once (default 5)
#   FUZZ_TARGETS="a b"            only these targets
# New inputs found are kept in $BUILD_DIR/corpus/<target>; crashes are written
# to $BUILD_DIR/artifacts/<target>-*; each target's output goes to
# $BUILD_DIR/logs/<target>.log and its last status line is printed at the end.
# Exits 1 when any target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build_dir=${BUILD_DIR:-build-fuzz}
jobs=${FUZZ_JOBS:-5}
targets=${FUZZ_TARGETS:-"json_reader_fuzz answer_handler_fuzz stored_tuning_fuzz language_file_fuzz rating_state_fuzz visit_time_fuzz"}

if ! command -v clang++-14 >/dev/null || [ ! -d /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux ]; then
  echo "installing clang-14 and libclang-rt-14-dev"
  sudo=$([ "$(id -u)" -eq 0 ] && echo "" || echo sudo)
  $sudo apt-get install -y -qq clang-14 libclang-rt-14-dev >/dev/null
fi
cxx=${CXX:-$(command -v clang++-14 || command -v clang++)}
cmake -S fuzz -B "$build_dir" -G Ninja -DRAMPJET_FUZZ=ON -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "${JOBS:-4}"
mkdir -p "$build_dir/artifacts" "$build_dir/logs"

run() {
  local target=$1
  local seeds="fuzz/corpus/${target%_fuzz}"
  local corpus="$build_dir/corpus/$target"
  mkdir -p "$corpus"
  "$build_dir/$target" -max_total_time="$seconds" -max_len=4096 -timeout=5 -print_final_stats=1 \
    -artifact_prefix="$build_dir/artifacts/$target-" "$corpus" "$seeds" >"$build_dir/logs/$target.log" 2>&1 &&
    echo ok >"$build_dir/logs/$target.status" || echo FAULT >"$build_dir/logs/$target.status"
}

running=0
for target in $targets; do
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
  echo "== $target for ${seconds} s"
  rm -f "$build_dir/logs/$target.status"
  run "$target" &
  running=$((running + 1))
done
wait

failed=0
for target in $targets; do
  status=$(cat "$build_dir/logs/$target.status" 2>/dev/null || echo FAULT)
  [ "$status" = ok ] || failed=1
  last=$(grep -E '^#[0-9]+' "$build_dir/logs/$target.log" | tail -1 || true)
  execs=$(grep -E '^stat::number_of_executed_units' "$build_dir/logs/$target.log" | awk '{print $2}' || true)
  echo "$target: $status; executions ${execs:-?}; last: ${last:-none}"
done
exit $failed
