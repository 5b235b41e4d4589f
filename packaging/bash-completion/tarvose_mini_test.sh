#!/usr/bin/env bash
# Completes command lines of tarvose_mini as bash would, in a folder of
# maps, libraries and other files, and compares the answers.
#   tarvose_mini_test.sh <the completion file>
set -euo pipefail
completion=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
# shellcheck source=/dev/null
source "$completion"
[[ $(complete -p tarvose_mini) == "complete -F _tarvose_mini tarvose_mini" ]] ||
  { echo "tarvose_mini is not completed by _tarvose_mini"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir maps "my maps"
touch a.bsp B.BSP notes.txt x.lib y.LIB s.ini maps/m1.bsp "my maps/m2.bsp" ./-odd.bsp

failed=0
# Completes `$1` with the cursor at its end; bash's own word breaks.
complete_line() {
  COMP_LINE=$1
  COMP_POINT=${#1}
  COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
  COMPREPLY=()
  _tarvose_mini
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd'|' -
}
# The answers to `$1` are exactly `$2` (sorted, "|" between them).
expect() {
  local got
  got=$(complete_line "$1")
  if [[ $got != "$2" ]]; then
    echo "'$1': got '$got', expected '$2'"
    failed=1
  fi
}
# The answers to `$1` hold `$2`.
expect_among() {
  local got
  got=$(complete_line "$1")
  if [[ "|$got|" != *"|$2|"* ]]; then
    echo "'$1': got '$got', expected '$2' among them"
    failed=1
  fi
}

switches="--|--check|--debug|--dry-run|--help|--lib|--lib=|--pause|--surf|--surf=|--version"
expect "tarvose_mini -" "$switches"
expect "tarvose_mini --l" "--lib|--lib="
expect "tarvose_mini --d" "--debug|--dry-run"
expect "tarvose_mini a" "a.bsp"
expect "tarvose_mini b" ""                        # B.BSP: file names keep their case
expect "tarvose_mini B" "B.BSP"
expect "tarvose_mini ma" "maps"
expect "tarvose_mini maps/" "maps/m1.bsp"
expect "tarvose_mini my" "my maps"
expect "tarvose_mini --check maps/m" "maps/m1.bsp"
expect "tarvose_mini n" ""                        # notes.txt is no map
# Everything at an empty word: switches, maps and folders.
expect "tarvose_mini " "$switches|-odd.bsp|/check|/debug|/dryrun|/lib:|/pause|/surf:|B.BSP|a.bsp|maps/|my maps/"
# Libraries after the library switches, definitions after the others.
expect "tarvose_mini --lib " "maps|my maps|x.lib|y.LIB"
expect "tarvose_mini m1 --lib x" "x.lib"
expect "tarvose_mini --lib=" "maps|my maps|x.lib|y.LIB"
expect "tarvose_mini --lib=y" "y.LIB"
expect "tarvose_mini /lib:" "maps|my maps|x.lib|y.LIB"
expect "tarvose_mini /LIB:x" "x.lib"
expect "tarvose_mini --surf " "maps|my maps|s.ini"
expect "tarvose_mini /surf:s" "s.ini"
expect "tarvose_mini --surf=s" "s.ini"
# After "--" only maps, also those that look like switches.
expect "tarvose_mini -- -" "-odd.bsp"
expect "tarvose_mini -- " "-odd.bsp|B.BSP|a.bsp|maps|my maps"
# "/" begins both the switches and absolute paths.
expect_among "tarvose_mini /p" "/pause"
expect_among "tarvose_mini /" "/lib:"
expect_among "tarvose_mini $work/" "$work/a.bsp"
expect_among "tarvose_mini $work/" "$work/maps"

exit $failed
