#!/usr/bin/env bash
# Exports a small calculation with qvcalc --html and photographs its index
# page (navigation and data frames) in headless Chromium:
#   docs/make-page-screenshot.sh [BUILD_DIR [OUT.png]]
# BUILD_DIR is a configured and built tree (default build), OUT.png the
# picture (default docs/exported-page.png). Needs chromium.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$root/docs/exported-page.png}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Data with every logic sign the pages show: for all, there is, negation,
# disjunction, implication, equivalence (readable input, see tests/README.md).
printf '(@x)(Px>Qx)\n($x)~Rx\n~Qb\n(Rb|Qa)\n(Ra%%~Pb)\n' > "$work/data.txt"
"$build/tests/qvcalc" --ascii --html "$work/run.html" "$work/data.txt" > /dev/null
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --window-size=1000,480 \
  --screenshot="$out" "file://$work/run.html" > /dev/null 2>&1
echo "$out"
