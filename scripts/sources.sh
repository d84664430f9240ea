#!/usr/bin/env bash
# Unpacks the Debian source packages of the libraries the build compiles itself
# into build-deps/:
#   scripts/sources.sh PACKAGE...    e.g. scripts/sources.sh bullet imgui pugixml
# Idempotent and quiet: a package already unpacked there is not fetched again,
# and nothing is printed then. Needs dpkg-dev (scripts/setup.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."

deps=build-deps
mkdir -p "$deps"
missing=()
for p in "$@"; do
  compgen -G "$deps/$p-*/" >/dev/null || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

# The sources come from Debian's source packages: a deb-src entry for the
# release the machine runs, beside its binary entries, added only when the
# machine has none.
src_list=/etc/apt/sources.list.d/rampjet-src.sources
have_src() { grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; }
echo "sources: fetching ${missing[*]}"
if ! have_src; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
fi
# A failed index update (a mirror's hiccup) is not fatal by itself: the lists
# already on the machine may serve. A source that still cannot be fetched is.
"${sudo_cmd[@]}" apt-get update -qq || echo "sources: apt-get update failed; trying with the package lists already here" >&2
(cd "$deps" && apt-get source -qq "${missing[@]}" >/dev/null 2>&1) || {
  echo "sources: apt-get source ${missing[*]} failed: the build needs their sources in $deps/" >&2; exit 1; }
