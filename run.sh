#!/usr/bin/env bash
# Builds the programs and runs them on the bundled sample data.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
bin=build/bin
# A fresh copy of the sample map, so every run shows the same update.
"$bin/make_sample_map" "$bin/sample.bsp"
(cd "$bin" && ./tarvose_mini /debug sample.bsp)
