#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix of its own:
#   tools/wine-run.sh <prefix folder> <program.exe> [arguments...]
# The prefix is made on first use (wineboot, some seconds); no window, no
# downloads of Wine's Mono or Gecko, no debug chatter.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v wine64 || command -v wine)
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  # One first start at a time, however many tests begin at once.
  (flock 9; [ -f "$prefix/system.reg" ] || "$wine" wineboot --init >/dev/null 2>&1) 9>"$prefix.lock"
fi
exec "$wine" "$@"
