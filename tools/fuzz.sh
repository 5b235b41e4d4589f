#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each of them for the
# given number of seconds (default 60), starting from its seed corpus in
# fuzz/corpus/<name>/.
#
#   tools/fuzz.sh [seconds]
#
# New inputs go to a temporary folder: the committed corpus is only read.
# Fails when a target reports a fault (its input is printed, to be kept as
# a regression case in its corpus) or gets through fewer than
# FUZZ_MIN_RUNS inputs (default 500), which would mean it hardly ran.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
min_runs=${FUZZ_MIN_RUNS:-500}
jobs=$(nproc 2>/dev/null || echo 2)

# Line tables are all a fault's report needs.
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DTARVOSE_FUZZ=ON -DBUILD_TESTING=OFF -DTARVOSE_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzzers

# Leaks inside Qt's libraries (the outline target) are Qt's, not ours.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-qt.supp:print_suppressions=0"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The most one allocation of a target may take, in MiB. A shell script of
# at most 64 KiB needs no more than a few MiB at once: a value that doubles
# line by line is caught at the first large allocation.
malloc_limit_mb() {
  case $1 in
    wrapper_script) echo 16 ;;
    *) echo 2048 ;;
  esac
}

# Runs the target `name`; its output goes to $work/<name>.log, its exit
# status to $work/<name>.status.
run_target() {
  local name=$1 corpus=fuzz/corpus/$1/
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
                 -malloc_limit_mb="$(malloc_limit_mb "$name")" -print_final_stats=1
                 -artifact_prefix="$work/$name-")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  mkdir -p "$work/$name"
  local code=0
  "build-fuzz/bin/fuzz_$name" "${options[@]}" "$work/$name" "$corpus" >"$work/$name.log" 2>&1 || code=$?
  echo "$code" >"$work/$name.status"
}

# As many targets at once as there are processors.
names=()
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  if [ ! -x "build-fuzz/bin/fuzz_$name" ]; then
    echo "fuzz_$name: not built (the outline target needs Qt 6)"
    continue
  fi
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$name" &
done
wait

status=0
for name in "${names[@]}"; do
  log=$work/$name.log
  if [ "$(cat "$work/$name.status")" != 0 ]; then
    echo "fuzz_$name: FAILED"
    tail -n 60 "$log"
    for artifact in "$work/$name-"*; do
      [ -f "$artifact" ] || continue
      echo "input ($artifact), as hexadecimal:"
      od -An -tx1 -v "$artifact" | head -n 40
    done
    status=1
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz_$name: ${runs:-0} inputs in ${seconds} s, no fault"
  if [ "${runs:-0}" -lt "$min_runs" ]; then
    echo "fuzz_$name: fewer than $min_runs inputs"
    status=1
  fi
done
exit $status
