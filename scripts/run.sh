#!/usr/bin/env bash
# Installs what is missing, builds qvproject-cil and starts it. The program
# runs in its build folder, where its settings file, info page and logo are.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="$root/build-gui"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target qvproject-cil -j "$(nproc)"
cd "$build/ui"
exec ./qvproject-cil "$@"
