#!/usr/bin/env bash
# Cross-builds tarvose_mini.exe for 64-bit Windows with mingw-w64 and packs
# it with the sample data and a README.txt into a zip:
#   tools/build-windows.sh [build folder]      (default: build-windows)
# The result: <build folder>/tarvose_mini-<version>-win64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}
jobs=$(nproc 2>/dev/null || echo 2)

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "The cross compiler is missing: apt-get install g++-mingw-w64-x86-64-posix" >&2
  exit 1
fi
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=tools/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target tarvose_mini
x86_64-w64-mingw32-strip "$build/bin/tarvose_mini.exe"

# The sample map: made by the Windows generator under Wine when there is
# one, else by the same generator built for this machine.
sample=$build/bin/sample.bsp
if command -v wine64 >/dev/null || command -v wine >/dev/null; then
  cmake --build "$build" -j"$jobs" --target sample_data
else
  cmake -S . -B "$build/host" -DBUILD_TESTING=OFF -DTARVOSE_WIZARD=OFF >/dev/null
  cmake --build "$build/host" -j"$jobs" --target make_sample_map
  "$build/host/bin/make_sample_map" "$sample"
fi

version=$(sed -n 's/^project(tarvose .*VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=tarvose_mini-$version-win64
stage=$build/$name
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage"
# The text files as the build wrote them for Windows (data/CMakeLists.txt),
# every line ending with CR LF, which the check below makes sure of.
cp "$build/bin/tarvose_mini.exe" "$sample" "$build/bin/surfaceflags.ini" \
  "$build/bin/tarvose.lib" "$build/bin/README.txt" "$stage/"
for text in "$stage"/*.ini "$stage"/*.lib "$stage"/*.txt; do
  if LC_ALL=C grep -q $'\(^\|[^\r]\)$' "$text" || [ "$(tail -c1 "$text" | od -An -c)" != '  \n' ]; then
    echo "A line of $text does not end with CR LF" >&2
    exit 1
  fi
done
(cd "$build" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "Built $build/$name.zip:"
(cd "$build" && cmake -E tar tf "$name.zip")
