#!/usr/bin/env bash
# Installs what is missing, builds once with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ (or $VARDECK_BUILD_DIR, configured with $VARDECK_CMAKE_ARGS) and runs
# every test there in parallel. run.sh keeps the optimised build in build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export VARDECK_BUILD_DIR="${VARDECK_BUILD_DIR:-$root/build-asan}"
export VARDECK_CMAKE_ARGS="${VARDECK_CMAKE_ARGS--DVARDECK_SANITIZE=ON}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$VARDECK_BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" "$@"
