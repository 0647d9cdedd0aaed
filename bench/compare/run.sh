#!/usr/bin/env bash
# Compare of two 100-page documents with 5 % of the words changed: `pryn
# compare` (reading both HTML files, diffing words and spaces, writing the
# comparison) against `diff --minimal` over the same tokens one a line, the
# yardstick of a shortest edit script. Prints wall-clock and CPU seconds and
# peak memory (medians of BENCH_RUNS runs, default 3) and our ratios (goal at
# most 2). PAGES and PERCENT change the documents.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=../measure.sh
source ../measure.sh
need_built "$pryn"

make_scratch_folder
node make-versions.mjs "${PAGES:-100}" "${PERCENT:-5}" "$work"

RUNS=${BENCH_RUNS:-3}
echo "load average before: $(load_average)"
echo "documents: $(wc -l < "$work/old.tok") and $(wc -l < "$work/new.tok") tokens"
# Times from `timed`; the peak from /usr/bin/time, whose own small process is
# what the measured one is forked from (a fork of python would count python's
# memory). diff exits 1 when the files differ, which is no failure here.
run() {
  local times
  times=$(timed "$RUNS" "$@" | awk '{ print $1, $2 }')
  /usr/bin/time -q -f "%M" -o "$work/peak" "$@" >/dev/null 2>&1 || true
  echo "$times $(cat "$work/peak")"
}
ours=$(run "$pryn" compare "$work/old.html" "$work/new.html" -o "$work/compared.html")
theirs=$(run diff --minimal "$work/old.tok" "$work/new.tok")
printf "%-24s %8s %8s %10s\n" "step" "wall s" "cpu s" "peak kB" "pryn compare" $ours "diff --minimal" $theirs
awk -v ours="$ours" -v theirs="$theirs" 'BEGIN {
  split(ours, o, " "); split(theirs, t, " ")
  printf "ours / diff: x%.2f the wall clock, x%.2f the CPU time, x%.2f the peak memory (goal at most 2)\n",
    o[1] / (t[1] > 0 ? t[1] : 0.01), o[2] / (t[2] > 0 ? t[2] : 0.01), o[3] / t[3]
}'
echo "changes marked: $(grep -o '<ins' "$work/compared.html" | wc -l) insertions, $(grep -o '<del' "$work/compared.html" | wc -l) deletions"
echo "load average after:  $(load_average)"
