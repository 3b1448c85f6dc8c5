#!/usr/bin/env bash
# The router network against mosquitto's own bridge (as configured by default, and with
# TCP_NODELAY on its link), on loopback, in one run: builds the router and the benchmark, runs it
# and writes its table (network.txt), its figures (network.csv), its chart (network.png) and the
# machine's floor of one process hop (network-hop-floor.txt) into bench/results/ (or
# $VARDECK_BENCH_OUT). Takes some 30 minutes; run it on cores nothing else
# uses (taskset -c ... ./bench/network/run.sh). Extra arguments go to the benchmark
# (--pairs N --seconds S --sweep-rounds N --rates R1,R2,... --flat-out RATE --rounds N
# --round-seconds S --latency-rates R1,R2,... --routes N --payload BYTES
# --topologies direct,bridge,bridge-nodelay,router --skip-sweep --skip-routes).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VARDECK_BUILD_DIR:-$root/build}"
out="${VARDECK_BENCH_OUT:-$root/bench/results}"

"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja ${VARDECK_CMAKE_ARGS:-}
fi
# Only what the run needs, so that a stale tree does not compile the whole project here.
cmake --build "$build" --target vardeck bench_network bench_network_chart bench_nodelay_preload \
  bench_hop_floor
mkdir -p "$out"
# What one process hop costs on this machine at the least, to read the paths' latency against.
"$build/bench/network/bench_hop_floor" | tee "$out/network-hop-floor.txt"
"$build/bench/network/bench_network" --vardeck "$build/apps/vardeck/vardeck" --out "$out" "$@"
if [ -s "$out/network.csv" ]; then
  "$build/bench/network/bench_network_chart" "$out/network.csv" "$out/network.png"
  echo "Chart: $out/network.png"
fi
