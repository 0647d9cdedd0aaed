#!/usr/bin/env bash
# The grammar aid in the real app; PRYN_BASELINE_BINARY (optional) names a
# build without it to compare start-up with.
set -euo pipefail
cd "$(dirname "$0")/../.."
xvfb-run -a -s "-screen 0 1400x1000x24" node bench/grammar/grammar-bench.mjs
[ -n "${PRYN_BASELINE_BINARY:-}" ] || exit 0

# Wall clocks swing with the machine's load; the CPU seconds a start-up
# spends swing much less. Both builds start in turn, 9 times each.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
app=${PRYN_BUILD_DIR:-build}/app/prynwrite
for run in 1 2 3 4 5 6 7 8 9; do
  for binary in "$app" "$PRYN_BASELINE_BINARY"; do
    home=$(mktemp -d -p "$work")
    PRYN_BENCH_EXIT_AFTER_LOAD=1 XDG_CONFIG_HOME=$home/c XDG_DATA_HOME=$home/d \
      xvfb-run -a /usr/bin/time -f "$binary %e %U %S" -a -o "$work/times" "$binary" >/dev/null 2>&1
  done
done
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for binary in "$app" "$PRYN_BASELINE_BINARY"; do
  wall=$(awk -v b="$binary" '$1 == b { print $2 }' "$work/times" | median)
  cpu=$(awk -v b="$binary" '$1 == b { print $3 + $4 }' "$work/times" | median)
  echo "start-up of $binary: median wall $wall s, median CPU $cpu s (9 runs)"
done
