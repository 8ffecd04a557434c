#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DBZE_WARNINGS_AS_ERRORS=ON
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
# Extra suites built with other options (sanitizers) live in scripts/test-*.sh.
for extra in scripts/test-*.sh; do
  [ -e "$extra" ] || continue
  bash "$extra"
done
