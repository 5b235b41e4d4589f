#!/usr/bin/env bash
# Checks that every C++ file of the project is laid out as .clang-format
# says; prints the files that are not and how to fix them.
#   tools/check_format.sh          check
#   tools/check_format.sh --fix    rewrite the files that differ
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "clang-format is missing (Debian package clang-format)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files '*.cc' '*.h')
if [ "${1:-}" = "--fix" ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
if ! report=$("$format" --dry-run --Werror "${files[@]}" 2>&1); then
  printf 'Not laid out as .clang-format says:\n' >&2
  printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/  \1/p' | sort -u >&2
  printf 'Fix with: tools/check_format.sh --fix\n' >&2
  exit 1
fi
echo "Layout: ${#files[@]} files as .clang-format says"
