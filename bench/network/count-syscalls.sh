#!/usr/bin/env bash
# The router's own system calls and context switches per message, thread by thread, while the
# network benchmark drives it at one paced rate: what does not depend on how busy the machine
# is. Runs bench_network on the router path alone and counts with perf stat over a stretch in
# the middle of the run (the load generator's pacing gives the message count: rate x seconds).
# Usage: count-syscalls.sh [RATE [SECONDS]] (default 10000 msg/s, 4 s counted); the router
# executable is $VARDECK (default build/apps/vardeck/vardeck). Needs perf with the syscall
# tracepoints (root, or kernel.perf_event_paranoid <= 1).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VARDECK_BUILD_DIR:-$root/build}"
vardeck="${VARDECK:-$build/apps/vardeck/vardeck}"
rate="${1:-10000}"
seconds="${2:-4}"
work="$(mktemp -d)"
trap 'kill "$bench" 2>/dev/null || true; rm -rf "$work"' EXIT

"$build/bench/network/bench_network" --vardeck "$vardeck" --out "$work" --topologies router \
  --rates "$rate" --seconds $((seconds + 6)) --sweep-rounds 1 --flat-out 0 --latency-rates "" \
  --skip-routes >"$work/report.txt" 2>"$work/bench.log" &
bench=$!
pid=""
for _ in $(seq 300); do
  pid="$(sed -n 's/^router .* (pid \([0-9]*\))$/\1/p' "$work/bench.log")"
  [ -n "$pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] || { cat "$work/bench.log"; exit 1; }
sleep 3  # the load starts and settles
calls="raw_syscalls:sys_enter,context-switches,task-clock"
for call in ppoll read recvfrom write sendto writev futex newfstatat newfstat statfs openat; do
  calls+=",syscalls:sys_enter_$call"
done
perf stat --per-thread -e "$calls" -p "$pid" -o "$work/perf.txt" -- sleep "$seconds"
wait "$bench" || true
messages=$((rate * seconds))
echo "router at $rate msg/s, $seconds s counted ($messages messages); by thread (name-id), per"
echo "message and per turn of the thread's event loop (ppoll):"
awk -v m="$messages" '
  $2 ~ /^[0-9][0-9,.]*$/ {
    gsub(",", "", $2)
    if ($2 == 0) next
    event = $3 == "msec" ? "task-clock (ms)" : $3
    sub(/^syscalls:sys_enter_/, "", event)
    thread[NR] = $1; name[NR] = event; value[NR] = $2
    if (event == "ppoll") turns[$1] = $2
  }
  END {
    for (k in thread) {
      t = turns[thread[k]]
      printf "  %-16s %-24s %12s %10.3f/msg %10s\n", thread[k], name[k], value[k],
             value[k] / m, (t > 0 ? sprintf("%.3f/turn", value[k] / t) : "")
    }
  }' "$work/perf.txt" | sort
grep '^router ' "$work/bench.log" | tail -1
