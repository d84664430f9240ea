#!/usr/bin/env bash
# Installs the Debian packages rampjet needs to build, test and run, and
# unpacks the source package of Bullet, which the build compiles into the
# programs (scripts/sources.sh, into build-deps/).
# Idempotent: prints nothing and installs nothing when everything is present.
set -euo pipefail

packages=(
  build-essential dpkg-dev cmake ninja-build pkg-config git python3-minimal
  libbullet-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev openssl ca-certificates
  libpugixml-dev nlohmann-json3-dev libicu-dev libcpp-httplib-dev
  libsdl2-dev libgl-dev libglew-dev libimgui-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev libnlopt-dev
  fonts-dejavu-core xvfb xauth libgl1-mesa-dri
  nginx
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  echo "setup: done"
fi
bash "$(dirname "$0")/sources.sh" bullet
