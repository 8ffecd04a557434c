#!/usr/bin/env bash
# The encoder's tests (CTest label "jpeg") once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/. Only the encoder, its tests and jpegenc are built.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBZE_SANITIZE=ON -DBZE_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$(nproc)" --target tst_jpeg tst_jpeg_decode tst_jpegenc
cd build-asan
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -L jpeg -R '^tst_jpeg' --output-on-failure
