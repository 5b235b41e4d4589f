#!/usr/bin/env bash
# The Windows half of the test command, when the cross compiler and Wine are
# here: the core, its tests and tarvose_mini.exe built with mingw-w64, the
# tests run under Wine, then tarvose_mini.exe compared with the Linux build.
#   tools/test-windows.sh <Linux build folder> [Windows build folder]
# The Wine prefix lives in the Windows build folder (made on first use).
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=$1
build=${2:-build-win32}
jobs=$(nproc 2>/dev/null || echo 2)

wine=$(command -v wine64 || command -v wine || true)
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ -z "$wine" ]; then
  echo "Windows tests skipped: they need g++-mingw-w64-x86-64-posix and wine64 (tools/setup.sh)"
  exit 0
fi

# Optimised without debug information: the quickest to build and link here.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=tools/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DTARVOSE_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"
build=$(cd "$build" && pwd)

prefix=$build/wineprefix
tools/wine-run.sh "$prefix" --start
trap 'tools/wine-run.sh "$prefix" --stop || true' EXIT
# Each test program runs once: a failure fails the step. (Wine's own start-up
# failures came from address randomisation, which tools/wine-run.sh turns off.)
ctest --test-dir "$build" --output-on-failure -j"$jobs"

# The same runs of the Linux and the Windows program, output and maps compared.
# Then the Windows program killed from Linux (SIGKILL) at random moments.
export TARVOSE_WINDOWS_MINI=$build/bin/tarvose_mini.exe
export TARVOSE_WINE_RUN=$PWD/tools/wine-run.sh TARVOSE_WINE_PREFIX=$prefix
"$linux_build/bin/batch_windows_parity_test"
"$linux_build/bin/batch_wine_kill_test"

# Wine run by root lets root write what Windows would refuse a user: the
# Windows cases (read-only maps, maps held open, paths of 400 characters,
# names beyond ASCII; not the killed runs, which ask for no rights) run
# once more as a throw-away ordinary user, with the
# tree and its prefix handed over (Wine runs only in a prefix its user owns),
# under a Wine server of that user's. The prefix's "wineserver" file names
# the server's folder in /tmp, which is its user's alone: it goes before and
# after, so that each user's Wine makes its own.
if [ "$(id -u)" -eq 0 ]; then
  tools/wine-run.sh "$prefix" --stop || true
  tools/test-user.sh run "$build" bash -c '
    set -e
    wine_run=$0 prefix=$1
    forget_server() {
      "$wine_run" "$prefix" --stop || true
      if [ -f "$prefix/wineserver" ]; then
        rm -rf -- "${TMPDIR:-/tmp}/$(cat "$prefix/wineserver")" "$prefix/wineserver"
      fi
      rm -rf -- "$prefix/drive_c/users/$USER"  # its profile folder, made on its first run
    }
    rm -f "$prefix/wineserver"
    trap forget_server EXIT
    "$wine_run" "$prefix" --start
    for program in platform_tests batch_tests; do
      "$wine_run" "$prefix" "bin/$program.exe" --gtest_filter="*Win32*:-*Killed*" --gtest_brief=1
    done' "$PWD/tools/wine-run.sh" "$prefix"
fi
