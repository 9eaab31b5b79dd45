#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, skipping what is there;
# packages named as arguments come on top (docs/make-screenshots.sh asks for chromium,
# which the test command does not need).
set -euo pipefail
packages=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev)
# The windows: Qt 6 Widgets, the grids' Arial-compatible font and one with the logic signs.
packages+=(qt6-base-dev fonts-liberation fonts-dejavu-core)
# The fuzz targets: clang with libFuzzer and the sanitizers' runtimes.
packages+=(clang libclang-rt-dev)
# Screenshots of the program in a real X server.
packages+=(xvfb x11-utils imagemagick xdotool)
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
