#!/usr/bin/env bash
# Installs what is missing, builds the three programs (Release): build-release/apps/sim/rampjet-sim,
# build-release/apps/desktop/rampjet and build-release/apps/config-server/rampjet-config-server,
# then runs the main job: the headless sim.
# Arguments are passed to rampjet-sim; JOBS=N limits the build to N parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${BUILD_DIR:-build-release}
# Bullet built into the programs from its source package, optimised with the physics layer at link time.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DRAMPJET_BULLET_FROM_SOURCE=ON -DRAMPJET_BULLET_LTO=ON >/dev/null
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" --target rampjet-sim rampjet rampjet-config-server
exec "$build_dir/apps/sim/rampjet-sim" "$@"
