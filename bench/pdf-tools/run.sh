#!/usr/bin/env bash
# PDF tools against the tools people use for the same jobs, one run each,
# whole processes, side by side:
#   merge of 20 × 50-page PDFs (groff): `pryn pdf merge` vs `qpdf --empty --pages`
#   compress of a 100-page PDF with photos (pdfTeX):
#     lossless `pryn pdf compress` vs `qpdf --object-streams=generate
#       --recompress-flate --compression-level=9` (time and size)
#     `pryn pdf compress --images` vs Ghostscript's /ebook preset (size; text
#       still selectable, checked with pdftotext)
# Goals: time ≤ 1.2 × qpdf; lossless size ≤ 1.0 × qpdf; with pictures ≤ 1.1 × Ghostscript.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=../measure.sh
source ../measure.sh
need_built "$pryn"
for tool in qpdf gs groff pdflatex convert pdftotext; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (tools/setup.sh)" >&2; exit 1; }
done

make_scratch_folder
bash ./make-inputs.sh "$work"
parts=("$work"/part??.pdf)

{
  measure merge-qpdf qpdf --empty --pages "${parts[@]}" -- --object-streams=generate "$work/merged-qpdf.pdf"
  measure merge-ours "$pryn" pdf merge "${parts[@]}" -o "$work/merged-ours.pdf"
  measure compress-qpdf qpdf --object-streams=generate --recompress-flate --compression-level=9 \
    "$work/pictures.pdf" "$work/lossless-qpdf.pdf"
  measure compress-ours "$pryn" pdf compress "$work/pictures.pdf" -o "$work/lossless-ours.pdf"
  measure ebook-gs gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pdfwrite -dPDFSETTINGS=/ebook \
    -sOutputFile="$work/ebook-gs.pdf" "$work/pictures.pdf"
  measure images-ours "$pryn" pdf compress --images "$work/pictures.pdf" -o "$work/images-ours.pdf"
} > "$work/results"

size() { stat -c %s "$1"; }
pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
words() { pdftotext "$1" - | wc -w; }
awk -v input="$(size "$work/pictures.pdf")" \
    -v lq="$(size "$work/lossless-qpdf.pdf")" -v lo="$(size "$work/lossless-ours.pdf")" \
    -v eg="$(size "$work/ebook-gs.pdf")" -v io="$(size "$work/images-ours.pdf")" '
  { seconds[$1] = $2; memory[$1] = $3 }
  END {
    printf "%-14s %8s %10s\n", "run", "seconds", "peak MB"
    for (t in seconds) printf "%-14s %8.2f %10.1f\n", t, seconds[t], memory[t] / 1024
    printf "merge 20 x 50 pages, ours / qpdf: time x%.2f (goal at most 1.2)\n", seconds["merge-ours"] / seconds["merge-qpdf"]
    printf "compress 100 pages, ours / qpdf: time x%.2f (goal at most 1.2)\n", seconds["compress-ours"] / seconds["compress-qpdf"]
    printf "lossless size: input %.1f MB, qpdf %.1f MB, ours %.1f MB: x%.3f (goal at most 1.0)\n", input / 1e6, lq / 1e6, lo / 1e6, lo / lq
    printf "smaller pictures: Ghostscript /ebook %.2f MB, ours %.2f MB: x%.2f (goal at most 1.1)\n", eg / 1e6, io / 1e6, io / eg
  }' "$work/results"
echo "pages: merged $(pages "$work/merged-ours.pdf") (qpdf $(pages "$work/merged-qpdf.pdf")); words: input $(words "$work/pictures.pdf"), ours with --images $(words "$work/images-ours.pdf"), Ghostscript $(words "$work/ebook-gs.pdf")"
