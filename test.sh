#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh test
# Qt's programs and tests get a private runtime folder of their own where
# the session has none (root in a container, a CI job), so that Qt does not
# warn about it at every start.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
jobs=$(nproc 2>/dev/null || echo 2)
# The layout of every C++ file, as .clang-format says (a second).
tools/check_format.sh
# The default install prefix (/usr/local, also in a tree configured
# otherwise before): the package test checks that the package still
# installs under /usr. Optimised as a release, with line tables only: full
# debug information costs a third of the build and no test reads it.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVOSE_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DBUILD_TESTING=ON -UCMAKE_INSTALL_PREFIX >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The Debian package: under /usr, lintian, then unpacked into a temporary
# root, both programs run from there for a user of their own (seconds).
tools/test-package.sh build

# The core and tarvose_mini for Windows, their tests under Wine, and the
# Windows program compared with this build's (under three minutes on two cores).
tools/test-windows.sh build build-win32

# The whole suite again with AddressSanitizer and UndefinedBehaviorSanitizer
# in a tree of its own: any report ends the program and fails its test.
# Unoptimised with line tables only, the quickest to build; the tests still
# take seconds. Leaks inside Qt's own libraries are not ours
# (tools/lsan-qt.supp).
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-qt.supp:print_suppressions=0"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DTARVOSE_SANITIZE=ON -DTARVOSE_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"
# Run by root, this tree's tests run as a throw-away ordinary user, so the
# suite is seen to pass for both without a third run.
if [ "$(id -u)" -eq 0 ]; then
  # The user's HOME (its own, removed with it) is its runtime folder too.
  tools/test-user.sh run build-asan \
    sh -c 'XDG_RUNTIME_DIR=$HOME exec ctest --output-on-failure -j"$1"' sh "$jobs"
else
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
fi

# The threads under ThreadSanitizer: the previews' worker queue and its
# hand-over to the window's thread, and the library's scan on threads with
# the tasks it is built on. Qt is not built for the sanitizer, so what
# happens inside Qt's own libraries is not watched (tools/tsan-qt.supp); a
# race in our code still ends the run.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DTARVOSE_SANITIZE_THREAD=ON -DTARVOSE_WERROR=ON >/dev/null
cmake --build build-tsan -j"$jobs" --target preview_tests library_tests common_tests
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tools/tsan-qt.supp" \
  QT_QPA_PLATFORM=offscreen build-tsan/bin/preview_tests
TSAN_OPTIONS="halt_on_error=1" build-tsan/bin/library_tests --gtest_filter='LibraryLookupTest.*'
TSAN_OPTIONS="halt_on_error=1" build-tsan/bin/common_tests --gtest_filter='OrderedTasksTest.*'

# Every fuzz target for a few seconds, from its seed corpus (tools/fuzz.sh
# runs them longer).
tools/fuzz.sh 5
