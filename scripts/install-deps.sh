#!/usr/bin/env bash
# Installs the Debian packages of the groups named, skipping what is there:
#
#   scripts/install-deps.sh GROUP|PACKAGE...
#
#   program   building and running the programs: the compiler, CMake, Ninja,
#             Qt 6 Widgets, the grids' Arial-compatible font and one with the
#             logic signs
#   tests     the test suite, qvcalc and the benchmarks: GoogleTest, Google
#             Benchmark, and for the message boxes on a real display a
#             virtual X server, the openbox window manager, xprop and xdotool
#   fuzzing   the fuzz targets: clang with libFuzzer and the sanitizers' runtimes
#   pictures  the README's pictures: a virtual X server and its tools,
#             ImageMagick and xdotool
#
# Any other argument is a package of its own (docs/make-screenshots.sh adds
# chromium). Root installs with apt-get, anyone else through sudo; without
# sudo the script names the packages to install and stops.
set -euo pipefail

usage() {
  echo "usage: scripts/install-deps.sh GROUP|PACKAGE...   (groups: program tests fuzzing pictures)" >&2
  exit 2
}
(($#)) || usage

packages=()
for arg in "$@"; do
  case "$arg" in
    program) packages+=(g++ cmake ninja-build qt6-base-dev fonts-liberation fonts-dejavu-core) ;;
    tests) packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb openbox x11-utils xdotool) ;;
    fuzzing) packages+=(clang libclang-rt-dev) ;;
    pictures) packages+=(xvfb x11-utils imagemagick xdotool) ;;
    -*) usage ;;
    *) packages+=("$arg") ;;
  esac
done

if ! command -v dpkg-query > /dev/null || ! command -v apt-get > /dev/null; then
  echo "install-deps: this is no Debian system (no dpkg-query or apt-get); install what these" \
       "Debian packages hold: ${packages[*]}" >&2
  exit 1
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo > /dev/null; then
    echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
    echo "install-deps: you are not root and sudo is not installed; as root, run:" >&2
    echo "  apt-get update && apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
