#!/usr/bin/env bash
# The whole test suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ (no benchmarks). Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
BZE_BUILD_DIR=build-asan bash scripts/build.sh -DBZE_SANITIZE=ON -DBZE_BUILD_BENCH=OFF
cd build-asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/../tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
QT_QPA_PLATFORM=offscreen ctest -j "$(nproc)" --output-on-failure
