#!/usr/bin/env bash
# Installs what the programs need and is missing, builds one of them (no
# tests) and starts it:
#   scripts/run.sh          the CIL build (qvproject-cil)
#   scripts/run.sh hilm     the HIL- build (qvproject-hilm)
#   scripts/run.sh hil      the HIL build (qvproject-hil)
# A program runs in its own build folder, where its settings file, info page,
# examples file and logo are.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="qvproject-${1:-cil}"
case "$program" in
  qvproject-cil) folder=ui ;;
  qvproject-hilm) folder=variants/hilm ;;
  qvproject-hil) folder=variants/hil ;;
  *) echo "usage: scripts/run.sh [cil|hilm|hil]" >&2; exit 2 ;;
esac
bash "$root/scripts/install-deps.sh" program
build="$root/build-gui"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF
cmake --build "$build" --target "$program" -j "$(nproc)"
cd "$build/$folder"
exec "./$program"
