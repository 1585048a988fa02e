#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those
# that are missing, without asking anything.
set -euo pipefail

packages=(cmake g++ make ninja-build pkg-config libncurses-dev libgtest-dev
          libbenchmark-dev libsqlite3-dev tmux python3 man-db)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
