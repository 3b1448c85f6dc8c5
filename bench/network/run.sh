#!/usr/bin/env bash
# The router network against mosquitto's own bridge, on loopback, in one run: builds the router
# and the benchmark, runs it and writes its table (network.txt), its figures (network.csv) and
# its chart (network.png) into bench/results/ (or $VARDECK_BENCH_OUT). Takes some 25 minutes;
# run it on a machine that is otherwise idle. Extra arguments go to the benchmark
# (--pairs N --seconds S --sweep-rounds N --rates R1,R2,... --rounds N --round-seconds S
# --routes N --payload BYTES --topologies direct,bridge,router --skip-sweep --skip-routes).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VARDECK_BUILD_DIR:-$root/build}"
out="${VARDECK_BENCH_OUT:-$root/bench/results}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" > /dev/null
mkdir -p "$out"
"$build/bench/network/bench_network" --vardeck "$build/apps/vardeck/vardeck" --out "$out" "$@"
if [ -s "$out/network.csv" ]; then
  "$build/bench/network/bench_network_chart" "$out/network.csv" "$out/network.png"
  echo "Chart: $out/network.png"
fi
