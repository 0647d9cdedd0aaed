#!/usr/bin/env bash
# A fuzzing campaign by hand (not in CI): runs each target for MINUTES
# (default 30), niced so the machine stays usable, and reports per target the
# minutes run, executions, executions per second, executions per second of
# processor time (the target's own speed when campaigns share the machine),
# coverage at the start and the end (edges "cov" and features "ft"), corpus
# size and findings.
#   tools/fuzz-campaign.sh [MINUTES] [TARGET...]
# Findings (crash-*, leak-*, timeout-*, oom-*) go to build-fuzz/findings/<target>/;
# reproduce one with build-fuzz/tests/fuzz/fuzz_<target> <file>. Logs are in
# build-fuzz/campaign-<target>.log, the report in build-fuzz/campaign-report.txt
# (FUZZ_REPORT to choose another); FUZZ_SKIP_BUILD=1 runs the targets as built.
set -uo pipefail
cd "$(dirname "$0")/.."
source tools/fuzz-lib.sh
MINUTES=${1:-30}
shift $(( $# > 0 ? 1 : 0 ))
if [ $# -gt 0 ]; then names=("$@"); else mapfile -t names < <(fuzz_target_names); fi
fuzz_build "${names[@]}" || exit 1

report=${FUZZ_REPORT:-$FUZZ_BUILD_DIR/campaign-report.txt}
# At nice 19 on a busy machine an input can wait seconds for the processor;
# a wall-clock timeout of 10 s would report that as a hang.
export FUZZ_TIMEOUT=${FUZZ_TIMEOUT:-60}
printf '%-16s %7s %12s %8s %10s %15s %15s %7s %s\n' target minutes executions exec/s "exec/cpu-s" "cov start→end" \
  "ft start→end" corpus findings \
  | tee "$report"
for name in "${names[@]}"; do
  mapfile -t arguments < <(fuzz_arguments "$name")
  findings="$FUZZ_BUILD_DIR/findings/$name"
  mkdir -p "$findings"
  log="$FUZZ_BUILD_DIR/campaign-$name.log"
  started=$(date +%s)
  # `times` in the subshell reports the processor time of the target alone.
  cpuSeconds=$( (ASAN_OPTIONS=$(fuzz_asan_options "$name") \
    nice -n 19 "$FUZZ_BUILD_DIR/tests/fuzz/fuzz_$name" -max_total_time=$((MINUTES * 60)) \
    -print_final_stats=1 -artifact_prefix="$findings/" "${arguments[@]}" > "$log" 2>&1; times) | tail -1 |
    awk '{ total = 0; for (i = 1; i <= 2; ++i) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] }; print total }')
  minutes=$(awk -v s="$(( $(date +%s) - started ))" 'BEGIN { printf "%.1f", s / 60 }')
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  perSecond=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  startCov=$(grep -m1 'INITED' "$log" | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\).*/\1 \2/p')
  endCov=$(grep -E '^#[0-9]+' "$log" | tail -1 | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\).*/\1 \2/p')
  corpus=$(grep -E '^#[0-9]+' "$log" | tail -1 | sed -n 's/.*corp: \([0-9]*\).*/\1/p')
  found=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  perCpuSecond=$(awk -v e="${executions:-0}" -v c="$cpuSeconds" 'BEGIN { if (c > 0) printf "%d", e / c; else print "?" }')
  printf '%-16s %7s %12s %8s %10s %15s %15s %7s %s\n' "$name" "$minutes" "${executions:-?}" "${perSecond:-?}" "$perCpuSecond" \
    "$(cut -d' ' -f1 <<<"${startCov:-?}")→$(cut -d' ' -f1 <<<"${endCov:-?}")" \
    "$(cut -d' ' -f2 <<<"${startCov:-? ?}")→$(cut -d' ' -f2 <<<"${endCov:-? ?}")" "${corpus:-?}" "$found" | tee -a "$report"
done
