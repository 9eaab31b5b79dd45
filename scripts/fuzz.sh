#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (clang++, with AddressSanitizer
# and UndefinedBehaviorSanitizer) in build-fuzz and runs them all at once,
# each for SECONDS (default 20) from its seed corpus in tests/fuzz/corpus.
# Fails when a target finds a crash, a memory error, undefined behaviour, a
# leak, a broken property or an input slower than 60 s; the input is saved in
# build-fuzz/fuzz-artifacts. Inputs that reach new code are kept in
# build-fuzz/fuzz-corpus, so a later run goes on from there.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS comes first: "scripts/fuzz.sh 600 calculation_fuzz". A first
# argument that is no number, or a target that is not there, gets the usage.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
all=(check_formula_fuzz normalise_data_fuzz calculation_fuzz examples_file_fuzz
     settings_file_fuzz rtf_reader_fuzz)
usage() {
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  echo "  SECONDS: a whole number above 0 (default 20), before any target" >&2
  echo "  TARGET:  ${all[*]}" >&2
  exit 2
}
seconds=20
if (($#)); then
  [[ "$1" =~ ^[0-9]+$ ]] && (( 10#$1 > 0 )) || usage
  seconds=$((10#$1))
  shift
fi
for t in "$@"; do
  [[ " ${all[*]} " == *" $t "* ]] || usage
done
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed (scripts/install-deps.sh fuzzing adds it); the fuzz targets are skipped"
  exit 0
fi

build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"

# The longest input each target is given: the calculation is the slowest per
# byte, the files are read whole.
max_len() {
  case "$1" in
    calculation_fuzz) echo 160 ;;
    settings_file_fuzz) echo 64 ;;
    check_formula_fuzz|normalise_data_fuzz) echo 512 ;;
    *) echo 4096 ;;
  esac
}

declare -A pids
for t in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$t"
  mkdir -p "$corpus"
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
    -max_len="$(max_len "$t")" -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$t-" "$corpus" "$root/tests/fuzz/corpus/${t%_fuzz}" \
    >"$build/fuzz-logs/$t.log" 2>&1 &
  pids[$t]=$!
done

status=0
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then
    echo "fuzz: $t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-logs/$t.log" | grep -o '[0-9]*$') runs, no failure"
  else
    status=1
    echo "fuzz: $t FAILED; its log, $build/fuzz-logs/$t.log, ends:"
    tail -n 40 "$build/fuzz-logs/$t.log"
  fi
done
exit "$status"
