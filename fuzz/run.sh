#!/usr/bin/env bash
# Fuzzes one harness of fuzz/ for some minutes (docs/testing.md, "Fuzzing"):
#
#   ./fuzz/run.sh <harness> [minutes] [libFuzzer options...]
#
# Makes the clang fuzz build in build-fuzz/ (or $VARDECK_FUZZ_BUILD_DIR) when it is missing.
# New inputs go to build-fuzz/corpus/<harness>/, next to the seeds of fuzz/corpus/<harness>/;
# a finding (crash, timeout, leak, out of memory) to build-fuzz/findings/<harness>/. The run
# ends with libFuzzer's figures (stat::number_of_executed_units: the executions).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VARDECK_FUZZ_BUILD_DIR:-$root/build-fuzz}"
harness="${1:?harness: rtf, mqtt_decoder, messages, ini, expression, html_to_text, xlsx or xls}"
minutes="${2:-10}"
shift $(($# < 2 ? $# : 2))

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVARDECK_FUZZ=ON \
    -DVARDECK_BUILD_TESTS=OFF -DVARDECK_BUILD_BENCH=OFF
fi
cmake --build "$build" --parallel 4 --target "fuzz_$harness"
mkdir -p "$build/corpus/$harness" "$build/findings/$harness"

# Inputs grow to 8 kB, faster than libFuzzer's default pace, so that tables, chains and
# nestings of some size are reached within minutes. An input that takes seconds is a finding;
# the .xls reader's child may use its own 120 s.
timeout=20
if [ "$harness" = xls ]; then
  timeout=200
  # libfreexl's faults end its child with a sanitizer's report (docs/testing.md): unsymbolized,
  # a report takes a moment instead of seconds. Replay a finding to see its stack named.
  export ASAN_OPTIONS="symbolize=0"
fi
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
exec "$build/fuzz/fuzz_$harness" "$build/corpus/$harness" "$root/fuzz/corpus/$harness" \
  -max_total_time=$((minutes * 60)) -max_len=8192 -len_control=20 -timeout=$timeout \
  -rss_limit_mb=2560 \
  -artifact_prefix="$build/findings/$harness/" -print_final_stats=1 "$@"
