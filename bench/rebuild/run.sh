#!/usr/bin/env bash
# PDF rebuild of a 100-page text PDF, one run each on the same file: ours
# against pdftotext (text only) and LibreOffice's PDF import to DOCX. Then the
# peak memory of ours on 500 pages. Prints seconds, pages/s and ratios, then
# the CPU time of the whole pryn process against pdftotext's (cpu_ratio.py) and
# the fidelity on the real-producer corpus (fidelity.py) when pryn is built.
# SKIP_SOFFICE=1 leaves LibreOffice out (it takes minutes on a busy machine).
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR=${PRYN_BUILD_DIR:-../../build}
rebuild="$BUILD_DIR/bench/rebuild/bench_pdf_rebuild"
make_pdf="$BUILD_DIR/bench/rebuild/bench_make_text_pdf"
for tool in "$rebuild" "$make_pdf"; do
  [ -x "$tool" ] || { echo "build the rebuild benchmarks first (ninja -C $BUILD_DIR bench_pdf_rebuild bench_make_text_pdf)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_pdf" 100 "$work/text-100.pdf"
"$make_pdf" 500 "$work/text-500.pdf"

# shellcheck source=../measure.sh
source ../measure.sh
{
  measure ours "$rebuild" "$work/text-100.pdf" "$work/ours.html"
  measure pdftotext pdftotext "$work/text-100.pdf" "$work/pdftotext.txt"
  if [ -z "${SKIP_SOFFICE:-}" ] && command -v soffice >/dev/null; then
    measure soffice soffice --headless "-env:UserInstallation=file://$work/lo-profile" \
      --infilter=writer_pdf_import --convert-to docx --outdir "$work/lo" "$work/text-100.pdf"
  fi
  measure ours-500 "$rebuild" "$work/text-500.pdf" "$work/ours-500.html"
} > "$work/results"

awk '
  { seconds[$1] = $2; memory[$1] = $3 }
  END {
    printf "%-10s %8s %10s\n", "tool", "seconds", "peak MB"
    for (t in seconds) printf "%-10s %8.2f %10.1f\n", t, seconds[t], memory[t] / 1024
    ours = seconds["ours"] > 0 ? seconds["ours"] : 0.01
    printf "ours: %.0f pages/s on 100 pages\n", 100 / ours
    printf "ours / pdftotext: time x%.2f (goal at most 1.5)\n", ours / (seconds["pdftotext"] > 0 ? seconds["pdftotext"] : 0.01)
    if ("soffice" in seconds) printf "soffice / ours: x%.0f faster (goal at least 50)\n", seconds["soffice"] / ours
    printf "ours on 500 pages: peak %.1f MB (goal under 200)\n", memory["ours-500"] / 1024
  }' "$work/results"

if [ -x "$BUILD_DIR/cli/pryn" ]; then
  # The whole pryn process's CPU time against pdftotext's, on the text PDF and a two-column paper.
  python3 cpu_ratio.py --build "$BUILD_DIR" "$work/text-100.pdf" ../../tests/fixtures/real-pdf/pdftex.pdf
  python3 fidelity.py --build "$BUILD_DIR"
fi
