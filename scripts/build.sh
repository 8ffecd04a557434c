#!/usr/bin/env bash
# Configures and builds into build/ (the program lands in build/brisken-zuzaror-ezezezeru/).
# Extra arguments go to the configure step; BZE_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${BZE_BUILD_DIR:-build}
launcher=()
if command -v ccache >/dev/null; then
  # Paths are hashed relative to the build, so clones in other folders share the cache.
  export CCACHE_BASEDIR=/ CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Configure errors are shown; the rest of its chatter is not.
if ! log=$(cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" 2>&1); then
  echo "$log" >&2
  exit 1
fi
cmake --build "$build" -j "$(nproc)"
