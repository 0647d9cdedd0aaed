#!/usr/bin/env bash
# DOCX import on a 100-section document, one run each: ours against pandoc
# (docx → html) and mammoth (node). "pryn" is the whole process as a user
# runs it (`pryn convert in.docx out.html`: import, the editor's document,
# its HTML); "ours" is the converter alone. Prints seconds, peak memory and
# ratios.
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR=${PRYN_BUILD_DIR:-../../build}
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
{
  measure ours "$tool" "$work/input.docx" "$work/ours.html"
  measure pryn "$pryn" convert "$work/input.docx" "$work/pryn.html"
  measure pandoc pandoc -f docx -t html "$work/input.docx" -o "$work/pandoc.html"
  measure mammoth node mammoth-convert.mjs "$work/input.docx" "$work/mammoth.html"
} > "$work/results"

awk '
  { seconds[$1] = $2; memory[$1] = $3 }
  END {
    printf "%-8s %8s %10s\n", "tool", "seconds", "peak MB"
    for (t in seconds) printf "%-8s %8.2f %10.1f\n", t, seconds[t], memory[t] / 1024
    for (peer in seconds) if (peer != "ours" && peer != "pryn") {
      printf "%s / ours: time x%.1f, memory x%.1f\n", peer, seconds[peer] / (seconds["ours"] > 0 ? seconds["ours"] : 0.01), memory[peer] / memory["ours"]
    }
    printf "pandoc / pryn convert (whole process): time x%.1f (goal at least 10)\n", seconds["pandoc"] / (seconds["pryn"] > 0 ? seconds["pryn"] : 0.01)
  }' "$work/results"
