#!/usr/bin/env bash
# Installs what is missing, builds once with AddressSanitizer and UndefinedBehaviorSanitizer
# (into build-asan/) and runs every test on that build, in parallel. With VARDECK_SANITIZE=OFF
# it runs them on the plain build in build/ instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${VARDECK_SANITIZE:-ON}" = ON ]; then
  export VARDECK_BUILD_DIR="${VARDECK_BUILD_DIR:-$root/build-asan}"
  export VARDECK_CMAKE_ARGS="-DVARDECK_SANITIZE=ON ${VARDECK_CMAKE_ARGS:-}"
fi
build="${VARDECK_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
