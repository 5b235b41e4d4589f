#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix of its own:
#   tools/wine-run.sh <prefix folder> <program.exe> [arguments...]
#   tools/wine-run.sh <prefix folder> --start    before many runs
#   tools/wine-run.sh <prefix folder> --stop     after them
# The prefix is made on first use (wineboot, some seconds); no window, no
# downloads of Wine's Mono or Gecko, no debug chatter.
#
# Every Wine process runs without address randomisation (setarch -R, which
# the processes it starts inherit): with it, Wine's start-up now and then
# fails to map the shared user data ("c0000018", CreateProcessW error 1359,
# about once in 7,700 starts, an empty program too), never without it.
#
# Without --start every run that finds no Wine server starts one, and with
# it Wine's session programs, which hold the run's output open until the
# server ends seconds later. --start starts the server and the session once,
# with no output of anyone's; the server then stays until 10 seconds after
# the last program, or until --stop.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# Wine turns Windows file names into this system's by the locale's
# character set: in the C locale (no LANG, as on a fresh machine) names
# beyond ASCII cannot be made, so the runs use UTF-8 whatever the caller has.
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v wine64 || command -v wine)
norandom=(setarch "$(uname -m)" -R)
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  # One first start at a time, however many tests begin at once.
  (flock 9; [ -f "$prefix/system.reg" ] || "${norandom[@]}" "$wine" wineboot --init >/dev/null 2>&1) \
    9>"$prefix.lock" </dev/null
fi
case ${1:-} in
  --start)
    # A server that a run started (one of the build) goes first.
    "$wineserver" -w </dev/null >/dev/null 2>&1 || true
    "$wineserver" -p10 </dev/null >/dev/null 2>&1
    exec "${norandom[@]}" "$wine" wineboot --init </dev/null >/dev/null 2>&1 ;;
  --stop)
    exec "$wineserver" -k </dev/null >/dev/null 2>&1 ;;
esac
exec "${norandom[@]}" "$wine" "$@"
