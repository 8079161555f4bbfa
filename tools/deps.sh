#!/usr/bin/env bash
# Makes sure the Debian packages that the build needs are present: installs them when run as
# root, otherwise prints the one apt-get line to run and fails.
set -euo pipefail
packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  libbox2d-dev libglm-dev nlohmann-json3-dev libssl-dev libfmt-dev libgtest-dev libgmock-dev
  libbenchmark-dev zlib1g-dev libgif-dev fonts-dejavu-core python3
  postgresql libpqxx-dev libcpp-httplib-dev openssl "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
