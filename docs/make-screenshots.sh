#!/usr/bin/env bash
# Starts qvproject-cil in a virtual X server and takes the screenshots shown
# in the README: the main window, the method dialog and the info page.
# Usage: docs/make-screenshots.sh [build folder]   (default: build-gui)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-gui}"
out="$root/docs"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" --target qvproject-cil -j "$(nproc)" > /dev/null

# A private copy of the program folder, so the shots start from the default
# options (all thirteen bytes of the settings file as the form has them).
run="$(mktemp -d)"
cp "$build/ui/qvproject-cil" "$build/ui/QVinfo.rtf" "$build/ui/logo.gif" "$run/"
printf '\001\001\001\001\001\001\001\001\001\000\000\001\000' > "$run/qvsf.dat"

display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp &
xvfb=$!
app=""
cleanup() {
  [[ -n "$app" ]] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

(cd "$run" && QT_QPA_PLATFORM=xcb ./qvproject-cil) &
app=$!
window=""
for _ in $(seq 100); do
  window="$(xdotool search --name '^Quarvel - CIL$' 2>/dev/null | head -1 || true)"
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || { echo "the main window did not appear" >&2; exit 1; }
sleep 1

shot() { import -window "$1" "$out/$2"; echo "wrote docs/$2"; }

shot "$window" main-window.png

# The method dialog, opened with "Meth&od". There is no window manager, so
# the keys go to the focused window directly.
xdotool windowfocus --sync "$window" key --window "$window" alt+o
sleep 1
dialog="$(xdotool search --name '^ Choose method$' | head -1)"
shot "$dialog" method-dialog.png
xdotool windowfocus --sync "$dialog" key --window "$dialog" Escape
sleep 0.5

# The info page, with "in&fo".
xdotool windowfocus --sync "$window" key --window "$window" alt+f
sleep 1
shot "$window" info-page.png
