#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (or $WEB_BUILD_DIR):
# rampjet.html, rampjet.js, rampjet.wasm and rampjet.data (the packed assets).
#   scripts/web.sh                 installs what is missing, then builds
#   scripts/web.sh --serve [PORT]  builds, then serves build-web/ on 127.0.0.1 (default port 8080)
# Installs Debian's emscripten (and Chromium, which the suite's browser test
# drives) and the Debian source packages of the libraries the web build
# compiles (Bullet, Dear ImGui, pugixml) into build-deps/ (scripts/sources.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

serve=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1; if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then port="$2"; shift; fi ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

need=()
# Chromium is for the suite's browser test (headless).
packages=(emscripten dpkg-dev cmake ninja-build fonts-dejavu-core nlohmann-json3-dev libstb-dev chromium)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in "${packages[@]}"; do
  installed "$p" || need+=("$p")
done

if [ ${#need[@]} -gt 0 ]; then
  echo "web: installing ${need[*]}"
  # A failed index update (a mirror's hiccup) is not fatal by itself: the
  # package lists already on the machine may serve. What is still missing
  # after the install is.
  "${sudo_cmd[@]}" apt-get update -qq || echo "web: apt-get update failed; trying with the package lists already here" >&2
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null || true
  still=()
  for p in "${need[@]}"; do installed "$p" || still+=("$p"); done
  if [ ${#still[@]} -gt 0 ]; then
    echo "web: cannot install ${still[*]} (apt-get install failed); the web build needs them" >&2
    exit 1
  fi
fi
bash scripts/sources.sh bullet imgui pugixml
for tool in emcmake emcc cmake ninja; do
  command -v "$tool" >/dev/null || { echo "web: $tool is missing (package emscripten, cmake or ninja-build)" >&2; exit 1; }
done

# Debian's emscripten finds its JavaScript packages here; its cache is frozen (no ports).
export NODE_PATH=/usr/share/nodejs
export EM_FROZEN_CACHE=1
jobs=${WEB_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
out=${WEB_BUILD_DIR:-build-web}
# A configure that failed leaves a cache but no build file: it runs again.
if [ ! -f "$out/build.ninja" ]; then
  emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DRAMPJET_DEPS_DIR="$PWD/build-deps" >/dev/null
fi
cmake --build "$out" -j"$jobs" --target rampjet-web

size() { stat -c %s "$1"; }
gz() { gzip -9c "$1" | wc -c; }
total=0
for f in "$out"/rampjet.{wasm,js,data,html}; do
  total=$(( total + $(gz "$f") ))
done
echo "web: $out/rampjet.html (download: $(( total / 1024 )) KiB gzip-compressed)"

if [ $serve -eq 1 ]; then
  echo "web: serving $out/ at http://127.0.0.1:$port/rampjet.html (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
