#!/bin/sh
# Builds the wizard and photographs its pages on a virtual screen (Xvfb):
# Step 1, the processed sample map, Step 2 with the material menu, Step 3
# before and after the map was written, and the Misc page.
#
#   tools/screenshot.sh [BUILD_FOLDER] [OUTPUT_FOLDER]
#
# BUILD_FOLDER defaults to build-wiz, OUTPUT_FOLDER to BUILD_FOLDER/screenshots.
# With UPDATE_DOCS=1 the Step 2 picture also becomes docs/wizard.png.
# The run works on a copy of the sample data, which stays untouched.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-wiz}
out=${2:-$build/screenshots}

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j4 --target screenshot_tour sample_game sample_textures

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cp "$build/bin/screenshot_tour" "$build/bin/surfaceflags.ini" "$build/bin/tarvose.lib" "$work/bin/"
cp -R "$build/sample-game" "$work/game"
cp "$build/bin/sample.bsp" "$work/game/tarvo/maps/sample.bsp"
printf '%s\r\n' \
  ';Configuration file for Tarvo Surface Editor' '' '[General]' '' \
  "PathToQuake3=$work/game/quake3" \
  "PathToBspc=$work/game/bspc" \
  "LastMap=$work/game/tarvo/maps/sample.bsp" \
  'EnableFading=1' 'UpdateAAS=1' 'LoadMap=1' \
  'SaveUndefinedToLib=0' 'LoadUndefinedFromLib=0' > "$work/bin/tarvose2.ini"

mkdir -p "$out"
out=$(cd "$out" && pwd)
xvfb-run -a -s "-screen 0 800x600x24" \
  env QT_QPA_PLATFORM=xcb "$work/bin/screenshot_tour" "$out"
ls "$out"/*.png

if [ "${UPDATE_DOCS:-0}" = 1 ]; then
  mkdir -p "$root/docs"
  cp "$out/step2.png" "$root/docs/wizard.png"
  echo "docs/wizard.png updated"
fi
