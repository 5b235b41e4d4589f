#!/usr/bin/env bash
# Builds the programs and runs them on the bundled sample data.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh run
# Qt wants the private runtime folder of a login session; where there is none
# (root in a container, a CI job) the run makes one of its own, so that Qt
# does not warn about it at every start.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
jobs=$(nproc 2>/dev/null || echo 2)
# The programs only: the tests are the test command's (./test.sh).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$jobs"
bin=build/bin
# A fresh copy of the sample map, so every run shows the same update.
"$bin/make_sample_map" "$bin/sample.bsp"
(cd "$bin" && ./tarvose_mini /debug sample.bsp)

# The wizard on the sample game installation the build made
# (build/sample-game, with build/bin/tarvose2.ini pointing at it).
if [ ! -x "$bin/tarvose2" ]; then
  echo "The wizard was not built (Qt 6 Widgets missing)."
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$bin/tarvose2"
else
  echo
  echo "No display: photographing the wizard's pages on a virtual screen instead."
  tools/screenshot.sh build build/screenshots
  echo "Open the pictures above, or run build/bin/tarvose2 on a desktop."
fi
