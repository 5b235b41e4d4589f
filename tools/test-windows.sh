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
trap 'tools/wine-run.sh "$prefix" --stop' EXIT
# A test program that fails is run once more: under load, Wine now and then
# fails to start one of the many programs the process tests start (seen once
# in some twenty runs, never twice in a row); a second failure fails the step.
ctest --test-dir "$build" --output-on-failure -j"$jobs" --repeat until-pass:2

# The same runs of the Linux and the Windows program, output and maps compared.
TARVOSE_WINDOWS_MINI=$build/bin/tarvose_mini.exe \
TARVOSE_WINE_RUN=$PWD/tools/wine-run.sh TARVOSE_WINE_PREFIX=$prefix \
  "$linux_build/bin/batch_windows_parity_test"
