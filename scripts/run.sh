#!/usr/bin/env bash
# Installs what is missing, builds, and runs the router in service mode (foreground)
# against the local broker, starting mosquitto on 127.0.0.1:1883 when none listens there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VARDECK_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

if [ ! -x "$build/apps/vardeck/vardeck" ]; then
  echo "The router is not built yet. When it is, this command runs:"
  echo "  $build/apps/vardeck/vardeck   (service mode, in the foreground, against 127.0.0.1:1883)"
  exit 0
fi

broker_pid=""
cleanup() { [ -n "$broker_pid" ] && kill "$broker_pid" 2>/dev/null || true; }
trap cleanup EXIT
if ! (exec 3<>/dev/tcp/127.0.0.1/1883) 2>/dev/null; then
  echo "Starting mosquitto on 127.0.0.1:1883"
  conf="$(mktemp)"
  printf 'listener 1883 127.0.0.1\nallow_anonymous true\npersistence false\n' > "$conf"
  [ "$(id -u)" -eq 0 ] && echo "user root" >> "$conf"
  mosquitto -c "$conf" &
  broker_pid=$!
  for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/1883) 2>/dev/null && break; sleep 0.1; done
fi

echo "Running $build/apps/vardeck/vardeck (stop with Ctrl+C); its day log is in $build/apps/vardeck/Log"
"$build/apps/vardeck/vardeck" "$@"
