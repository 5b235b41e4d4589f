#!/usr/bin/env bash
# Renders the wizard's icon, packaging/icons/tarvose2.svg, in the PNG sizes
# that desktops look for, beside it. Run it after changing the picture.
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" packaging/icons/tarvose2.svg \
    -o "packaging/icons/tarvose2-$size.png"
done
