#!/usr/bin/env bash
# Configures (once) and builds the project into build/ (or $VARDECK_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VARDECK_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja ${VARDECK_CMAKE_ARGS:-}
fi
cmake --build "$build" --parallel "$(nproc)"
