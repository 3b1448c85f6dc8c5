#!/usr/bin/env bash
# Measures our MQTT client against libmosquitto through one local mosquitto and prints the
# ratios. libmosquitto-dev is a benchmark-only package: installed here with apt when missing,
# never by scripts/install-deps.sh. Extra arguments go to the benchmark
# (--rounds N --messages N --roundtrips N --payload BYTES).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VARDECK_BUILD_DIR:-$root/build}"

if ! dpkg-query -W -f='${Status}' libmosquitto-dev 2>/dev/null | grep -q "ok installed"; then
  echo "Installing libmosquitto-dev (for this benchmark only)"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends libmosquitto-dev
fi

"$root/scripts/install-deps.sh"
# Configure again so that CMake finds libmosquitto now that it is there.
cmake -S "$root" -B "$build" -G Ninja ${VARDECK_CMAKE_ARGS:-} > /dev/null
cmake --build "$build" --target bench_mqtt_client --parallel "$(nproc)"
"$build/bench/mqtt/bench_mqtt_client" "$@"
