#!/usr/bin/env bash
# DOCX import on a 100-section document: ours against pandoc (docx → html)
# and mammoth (node). "pryn" is the whole process as a user runs it (`pryn
# convert in.docx out.html`: start-up, import, the editor's document, its
# HTML); "ours" is the converter alone. Each is run BENCH_RUNS times (default
# 5) in turn; prints the medians of wall-clock and CPU seconds (user + system;
# the steadier figure on a busy machine), peak memory, the ratios and the load
# average before and after.
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR=${PRYN_BUILD_DIR:-../../build}
RUNS=${BENCH_RUNS:-5}
tool="$BUILD_DIR/bench/import/bench_docx_import"
pryn="$BUILD_DIR/cli/pryn"
[ -x "$tool" ] && [ -x "$pryn" ] || { echo "build bench_docx_import and pryn first (ninja -C $BUILD_DIR bench_docx_import pryn)" >&2; exit 1; }
[ -d node_modules/mammoth ] || npm install --no-audit --no-fund >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node make-input.mjs "$work/input.md"
pandoc "$work/input.md" -o "$work/input.docx"

# shellcheck source=../measure.sh
source ../measure.sh
echo "load average before: $(load_average)"
{
  echo "ours $(timed "$RUNS" "$tool" "$work/input.docx" "$work/ours.html")"
  echo "pryn $(timed "$RUNS" "$pryn" convert "$work/input.docx" "$work/pryn.html")"
  echo "pandoc $(timed "$RUNS" pandoc -f docx -t html "$work/input.docx" -o "$work/pandoc.html")"
  echo "mammoth $(timed "$RUNS" node mammoth-convert.mjs "$work/input.docx" "$work/mammoth.html")"
} > "$work/results"
echo "load average after:  $(load_average)"

awk -v runs="$RUNS" '
  { wall[$1] = $2; cpu[$1] = $3; memory[$1] = $4 }
  function ratio(a, b) { return a / (b > 0 ? b : 0.001) }
  END {
    printf "medians of %d runs\n%-8s %8s %8s %10s\n", runs, "tool", "wall s", "cpu s", "peak MB"
    for (t in wall) printf "%-8s %8.3f %8.3f %10.1f\n", t, wall[t], cpu[t], memory[t] / 1024
    for (peer in wall) if (peer != "ours" && peer != "pryn") {
      printf "%s / ours (converter alone): wall x%.1f, cpu x%.1f, memory x%.1f\n", peer,
        ratio(wall[peer], wall["ours"]), ratio(cpu[peer], cpu["ours"]), memory[peer] / memory["ours"]
    }
    printf "pandoc / pryn convert (whole process): wall x%.1f, cpu x%.1f (goal at least 10)\n",
      ratio(wall["pandoc"], wall["pryn"]), ratio(cpu["pandoc"], cpu["pryn"])
  }' "$work/results"
