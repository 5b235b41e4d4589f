#!/usr/bin/env bash
# Installs what is missing, as Debian packages:
#   tools/setup.sh run     what building and running the programs needs (./run.sh)
#   tools/setup.sh [test]  that and what the tests need too (./test.sh)
# As root it runs apt-get; otherwise it prints the command to run.
set -euo pipefail

# Building the programs (the wizard with Qt 6, libzip for the texture
# pictures, the fonts its skin uses) and photographing the wizard's pages
# without a display (Xvfb).
run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev fonts-dejavu-core fonts-dejavu-extra
  libzip-dev libstb-dev qt6-image-formats-plugins
  xvfb xauth
)
# GoogleTest; clang-format for the layout check; clang for the fuzz targets; mingw-w64 and Wine for the Windows
# build and its tests; the package test's tools (dpkg-shlibdeps, lintian,
# the desktop's checkers, the file type through xdg-mime, the window under
# a window manager, dragged with xdotool).
test_packages=(
  libgtest-dev libgmock-dev googletest clang-format
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix wine wine64
  dpkg-dev file desktop-file-utils appstream lintian
  xdg-utils libfile-mimeinfo-perl shared-mime-info openbox x11-utils xdotool hicolor-icon-theme
  xfsprogs btrfs-progs
)

case ${1:-} in
  run) packages=("${run_packages[@]}") ;;
  test | "") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: tools/setup.sh [run | test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "These packages are missing: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
