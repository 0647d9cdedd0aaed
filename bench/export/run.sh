#!/usr/bin/env bash
# Export of a 200-page document, one run each: ours to DOCX against pandoc
# (HTML → DOCX), ours to PDF against LibreOffice (DOCX → PDF), all from the
# same content; and our PDF in the page's look against our standard-fonts PDF
# (the cost of embedded fonts and full formatting). Prints wall-clock and CPU seconds (user + system, children
# included), medians of BENCH_RUNS runs (default 3), the ratios of both and
# the load average: on a busy machine the CPU figures are the steadier ones.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=../measure.sh
source ../measure.sh
need_built "$pryn"

make_scratch_folder
node make-document.mjs 200 "$work/document.html"

RUNS=${BENCH_RUNS:-3}
seconds() {  # command...: prints "wall cpu" seconds, medians of $RUNS runs
  timed "$RUNS" "$@" | awk '{ printf "%s %s", $1, $2 }'
}
row() {  # label, "wall cpu"
  printf "%-24s %8s %8s\n" "$1" ${2}
}
ratio() {  # label, theirs "wall cpu", ours "wall cpu"
  awk -v label="$1" -v theirs="$2" -v ours="$3" 'BEGIN {
    split(theirs, t, " "); split(ours, o, " ")
    printf "%s: x%.1f faster by wall clock, x%.1f by CPU time (goal at least 10)\n", label,
      t[1] / (o[1] > 0 ? o[1] : 0.01), t[2] / (o[2] > 0 ? o[2] : 0.01)
  }'
}
echo "load average before: $(load_average)"
ours_docx=$(seconds "$pryn" convert "$work/document.html" "$work/ours.docx")
ours_pdf=$(seconds "$pryn" convert "$work/document.html" "$work/ours.pdf")
ours_standard=$(seconds "$pryn" convert --pdf-standard-fonts "$work/document.html" "$work/standard.pdf")
pages=$(pdfinfo "$work/ours.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
echo "document: $(wc -c < "$work/document.html") bytes of HTML, ${pages:-?} pages in our PDF"
printf "%-24s %8s %8s\n" "step" "wall s" "cpu s"
row "ours html -> docx" "$ours_docx"
row "ours html -> pdf" "$ours_pdf"
row "ours -> standard pdf" "$ours_standard"
awk -v full="$ours_pdf" -v small="$ours_standard" 'BEGIN {
  split(full, f, " "); split(small, s, " ")
  printf "page look / standard fonts: x%.1f the wall clock, x%.1f the CPU time\n",
    f[1] / (s[1] > 0 ? s[1] : 0.01), f[2] / (s[2] > 0 ? s[2] : 0.01)
}'

if command -v pandoc >/dev/null; then
  pandoc_docx=$(seconds pandoc -f html -t docx -o "$work/pandoc.docx" "$work/document.html")
  row "pandoc html -> docx" "$pandoc_docx"
  ratio "pandoc / ours (docx)" "$pandoc_docx" "$ours_docx"
fi
if command -v soffice >/dev/null; then
  soffice_pdf=$(seconds soffice --headless --norestore "-env:UserInstallation=file://$work/lo-profile" \
    --convert-to pdf --outdir "$work/lo" "$work/ours.docx")
  row "soffice docx -> pdf" "$soffice_pdf"
  ratio "soffice / ours (pdf)" "$soffice_pdf" "$ours_pdf"
fi
echo "load average after:  $(load_average)"
