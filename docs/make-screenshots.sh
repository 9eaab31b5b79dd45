#!/usr/bin/env bash
# Takes the pictures of the README: builds qvproject-cil and qvcalc from this
# checkout, lays out a program folder with the files the program reads (info
# page, logo, examples file, settings), starts the program in a virtual X
# server (Xvfb) and works it as a user would, with keys and clicks sent by
# xdotool. Every step waits for the window or the change on screen that it
# needs and stops with a message when that does not come.
#
#   docs/make-screenshots.sh [BUILD_DIR]       (default: build-gui)
#   SHOTS="dabs show-one" docs/make-screenshots.sh    only these pictures
#
# Pictures (docs/NAME.png): main-window, info-page, method-dialog,
# generalisations, dabs, progress, show-one, exported-page. The last one is
# taken in headless Chromium, which this script installs when missing.
set -euo pipefail
# Only the virtual X server below is ever looked at or typed into.
unset DISPLAY
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-gui}"
out="$root/docs"
shots="${SHOTS:-main-window info-page method-dialog generalisations dabs progress show-one exported-page}"

# Stops with the reason and, once the X server runs, a picture of its screen.
fail() {
  echo "make-screenshots: $*" >&2
  if [[ -n "${DISPLAY:-}" ]] && import -window root "${TMPDIR:-/tmp}/make-screenshots-failed.png" 2> /dev/null; then
    echo "make-screenshots: the screen then: ${TMPDIR:-/tmp}/make-screenshots-failed.png" >&2
  fi
  exit 1
}
wanted() { [[ " $shots " == *" $1 "* ]]; }

work="$(mktemp -d)"
xvfb=""
app=""
cleanup() {
  [[ -n "$app" ]] && kill "$app" 2> /dev/null || true
  [[ -n "$xvfb" ]] && kill "$xvfb" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

extra=()
wanted exported-page && extra=(chromium)
# qvcalc is built with the tests.
bash "$root/scripts/install-deps.sh" program tests pictures "${extra[@]}"
{
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=ON &&
    cmake --build "$build" --target qvproject-cil qvcalc -j "${JOBS:-4}"
} > "$work/build.log" 2>&1 || { tail -30 "$work/build.log" >&2; fail "the build failed"; }
qvcalc="$build/tests/qvcalc"

# The program folder: the program and what the build copied beside it.
run="$work/run"
mkdir "$run"
for file in qvproject-cil QVinfo.rtf logo.gif data.txt; do
  [[ -f "$build/ui/$file" ]] || fail "the build did not lay out ui/$file"
  cp "$build/ui/$file" "$run/"
done

# ---- The X server and the windows -------------------------------------

# Xvfb picks a free display and writes its number to the file.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"

# The id of the shown window whose title matches the pattern, once it is there;
# called in an assignment (id="$(window ...)"), so that a missing window stops
# the script.
window() {
  local id=""
  for _ in $(seq "$((${2:-20} * 10))"); do
    id="$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1 || true)"
    [[ -n "$id" ]] && { echo "$id"; return; }
    sleep 0.1
  done
  fail "no window \"$1\" after ${2:-20} s"
}

# Waits until no shown window has a title matching the pattern.
gone() {
  for _ in $(seq "$((${2:-20} * 10))"); do
    xdotool search --onlyvisible --name "$1" > /dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window \"$1\" still open after ${2:-20} s"
}

# A fingerprint of the window's picture, or of a part of it (WxH+X+Y).
picture() { import -window "$1" ${2:+-crop "$2"} rgb:- 2> /dev/null | md5sum; }

# Waits until the window's picture (or the part) has stopped changing: three
# equal looks. A blinking text cursor never lets a picture settle, so the
# part left out while the entry box has the focus is the box.
settle() {
  local last="" same=0 now
  for _ in $(seq 100); do
    now="$(picture "$1" "${2:-}")"
    if [[ "$now" == "$last" ]]; then
      ((++same >= 2)) && return 0
    else
      same=0
    fi
    last="$now"
    sleep 0.15
  done
  fail "window $1 keeps changing"
}

# Waits until the window's picture (or the part) differs from the one given.
changed() {
  for _ in $(seq 100); do
    [[ "$(picture "$1" "${4:-}")" != "$2" ]] && { settle "$1" "${4:-}"; return 0; }
    sleep 0.1
  done
  fail "$3: nothing changed on screen"
}

# Keys go to the focused window: with no window manager, keys sent with
# --window do not reach the controls, so the window is focused first.
keys() {
  local w="$1"; shift
  xdotool windowfocus --sync "$w"
  xdotool key --delay 60 "$@"
}
typed() {
  xdotool windowfocus --sync "$1"
  xdotool type --delay 60 "$2"
}
# A click at window coordinates; the pointer then leaves the window, so that
# no control is drawn hovered.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  xdotool mousemove 0 0
}

# Writes a picture as docs/NAME.png, in at most 256 colours to keep it small.
keep() {
  convert "$1" -strip +dither -colors 256 "PNG8:$out/$2.png"
  echo "wrote docs/$2.png"
}

# Writes docs/NAME.png from the window once its picture has settled.
shoot() {
  settle "$1"
  import -window "$1" "$work/shot.png"
  keep "$work/shot.png" "$2"
}

# ---- The program -------------------------------------------------------

main=""
width=0
height=0
# The main window's bottom panel is 66 pixels high; the controls of its left
# part stand at fixed places in it (ui/main_window.cpp, BuildBottom).
panel() { echo "$((height - 66 + $1))"; }
# The title and the pages, above the entry box (75 pixels high).
pages() { echo "${width}x$((height - 66 - 80))+0+0"; }

start_program() {
  # The options as a new method dialog has them, whatever an earlier run left.
  cp "$root/ui/files/qvsf.dat" "$run/qvsf.dat"
  (cd "$run" && QT_QPA_PLATFORM=xcb exec ./qvproject-cil > "$work/program.log" 2>&1) &
  app=$!
  main="$(window '^Quarvel - CIL$')"
  eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(WIDTH|HEIGHT)=')"
  width=$WIDTH
  height=$HEIGHT
  settle "$main"
}

end_program() {
  kill "$app" 2> /dev/null || true
  wait "$app" 2> /dev/null || true
  app=""
}

# Shows the entry box and puts the lines into it as typed keys: the box
# takes P to U, a to d, digits, parentheses and "&", and turns n, o, m and e
# into negation, disjunction, implication and equivalence.
enter_data() {
  local before
  # The entry box takes the focus and its cursor blinks: only the pages
  # above it are watched (they make room for the box).
  before="$(picture "$main" "$(pages)")"
  keys "$main" alt+d
  changed "$main" "$before" "change data" "$(pages)"
  # The entry box lies just above the bottom panel.
  click "$main" 300 "$(panel -40)"
  keys "$main" ctrl+a Delete
  local first=1
  for line in "$@"; do
    ((first)) || keys "$main" Return
    typed "$main" "$line"
    first=0
  done
}

# "check data": the progress window comes and goes, the data are shown.
check_data() {
  local before
  before="$(picture "$main" "$(pages)")"
  keys "$main" alt+h
  changed "$main" "$before" "check data" "$(pages)"
  gone '^Quarvel - Calculating'
  # "change data" again closes the entry box, which leaves the grids more room.
  keys "$main" alt+d
  settle "$main"
}

# "calculate" with the split buttons: no dialog; the main window hides while
# the progress window is shown and comes back with the results.
calculate() {
  keys "$main" alt+c
  gone '^Quarvel - Calculating' "${1:-60}"
  main="$(window '^Quarvel - CIL$')"
  settle "$main"
}

# Alt with the underlined letter of a page or button of the main window
# (the page may be shown already, so no change is awaited).
alt() {
  keys "$main" "alt+$1"
  settle "$main"
}

# Clicks a control of the bottom panel and waits for the window to change.
toggle() {
  local before
  before="$(picture "$main")"
  click "$main" "$2" "$(panel "$3")"
  changed "$main" "$before" "$1"
}

# ---- The pictures --------------------------------------------------------

if wanted main-window || wanted info-page; then
  start_program
  wanted main-window && shoot "$main" main-window
  if wanted info-page; then
    alt f
    shoot "$main" info-page
  fi
  end_program
fi

if wanted method-dialog; then
  start_program
  enter_data 3
  check_data
  keys "$main" alt+o
  dialog="$(window '^ Choose method$')"
  shoot "$dialog" method-dialog
  end_program
fi

if wanted generalisations; then
  # Task 5: with the disjunctions of generalisations filtered out, the first
  # rows hold every sign: for all, there is, negation, disjunction,
  # implication and equivalence, on red, yellow and white rows.
  start_program
  enter_data 5
  check_data
  calculate
  alt k
  toggle "the box of disjunctions of generalisations" 869 18
  shoot "$main" generalisations
  end_program
fi

if wanted dabs; then
  # Task 3, level 2 step 1: the IL box unchecked shows the level bar.
  start_program
  enter_data 3
  check_data
  calculate
  alt m
  toggle "the IL box" 612 31
  toggle "the level bar's left arrow" 653 35
  shoot "$main" dabs
  end_program
fi

if wanted progress; then
  # Six properties of three objects keep the calculation busy for minutes.
  start_program
  enter_data Pa nQb Rb Sc Ta nUb
  check_data
  keys "$main" alt+c
  progress="$(window '^Quarvel - Calculating')"
  # A few seconds into the calculation, which must still be running then.
  sleep 5
  xdotool search --onlyvisible --name '^Quarvel - Calculating' > /dev/null ||
    fail "the calculation ended before its progress could be shown"
  import -window "$progress" "$work/shot.png"
  keep "$work/shot.png" progress
  # Stop, answered Yes: the calculation ends in order and shows what it has.
  keys "$progress" alt+s
  question="$(window '^Stop\?$')"
  keys "$question" alt+y
  gone '^Quarvel - Calculating' 60
  main="$(window '^Quarvel - CIL$')"
  end_program
fi

if wanted show-one; then
  # Four properties: the last step holds 4540 Dabs, more than the grid lists
  # at once; "Show 1" lists the first eight.
  start_program
  enter_data Pa nQb Rb Sc '(PamQa)' '(PbmQb)' '(PcmQc)'
  check_data
  calculate
  alt m
  # "Show 1" stands in the right part of the bottom panel, below the room of
  # the models label.
  click "$main" "$((width - 212))" "$(panel 53)"
  dialog="$(window '^Dab or set number\?$')"
  click "$dialog" 142 16
  keys "$dialog" ctrl+a
  typed "$dialog" 8
  keys "$dialog" alt+a alt+o
  gone '^Dab or set number'
  shoot "$main" show-one
  end_program
fi

if wanted exported-page; then
  # Task 3 of the examples file, saved by the code of the Save button.
  mkdir "$work/export"
  awk '/^\*/ { n++; next } n == 3' "$run/data.txt" > "$work/task.txt"
  "$qvcalc" --build cil --html "$work/export/run.html" "$work/task.txt" > "$work/qvcalc.log" 2>&1 ||
    fail "qvcalc --html: $(tail -1 "$work/qvcalc.log")"
  # The index page as it is after a click on the first "Generalizations"
  # link: the lower frame shows the generalisations of level CIL1.
  sed 's|_files/data\.html" name="onder"|_files/rg1.html" name="onder"|' \
    "$work/export/run.html" > "$work/export/clicked.html"
  grep -q 'rg1\.html" name="onder"' "$work/export/clicked.html" ||
    fail "the index page has no lower frame showing data.html"
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/chromium" --hide-scrollbars --window-size=1000,700 \
    --screenshot="$work/page.png" "file://$work/export/clicked.html" > "$work/chromium.log" 2>&1 ||
    fail "chromium took no picture: $(tail -1 "$work/chromium.log")"
  keep "$work/page.png" exported-page
fi
