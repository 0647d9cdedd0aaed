#!/usr/bin/env bash
# Mail merge: `pryn merge-letters` with a one-page Word letter (LibreOffice's,
# tests/fixtures/mail-merge) and 1,000 CSV rows to one DOCX, against pandoc
# building the same 1,000 letters from Markdown (filled in beforehand, page
# breaks as raw Word XML). Whole processes, median of 3 runs each.
# Goal: ours at least 5 × faster than pandoc; pages per second reported.
# BENCH_LIBREOFFICE_PAGES=1 also has LibreOffice lay out our file and count its pages (slow).
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=../measure.sh
source ../measure.sh
need_built "$pryn"
command -v pandoc >/dev/null || { echo "pandoc is needed (tools/setup.sh)" >&2; exit 1; }

make_scratch_folder
letters=1000
letter=../../tests/fixtures/mail-merge/offer-letter.docx

# The rows, and the same letters written out in Markdown for pandoc.
awk -v n="$letters" -v csv="$work/people.csv" -v md="$work/letters.md" 'BEGIN {
  print "Candidate Name,Role,Start Date,Salary" > csv
  for (i = 1; i <= n; i++) {
    name = "Person " i; role = "Role " (i % 37); start = (i % 28 + 1) " March"; salary = "$" (40000 + i)
    print "\"" name "\"," role "," start "," salary > csv
    if (i > 1) print "```{=openxml}\n<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>\n```\n" > md
    print "# Offer of employment\n\nDear " name ",\n\nWe are pleased to offer you the position of **" role "**, starting on " start ".\n\nYour salary will be " salary " a year.\n\nKind regards,\\\nAvrel Recruiting\n" > md
  }
}'

ours=$(timed 3 "$pryn" merge-letters "$letter" "$work/people.csv" -o "$work/ours.docx")
theirs=$(timed 3 pandoc "$work/letters.md" -o "$work/pandoc.docx")

breaks() { unzip -p "$1" word/document.xml | grep -o 'w:type="page"' | wc -l; }
echo "load average: $(load_average)"
printf "%-22s %8s %8s %10s\n" run wall cpu "peak MB"
read -r wall cpu peak <<<"$ours"; printf "%-22s %8s %8s %10.1f\n" "pryn merge-letters" "$wall" "$cpu" "$(echo "$peak / 1024" | bc -l)"
read -r pwall pcpu ppeak <<<"$theirs"; printf "%-22s %8s %8s %10.1f\n" "pandoc from Markdown" "$pwall" "$pcpu" "$(echo "$ppeak / 1024" | bc -l)"
echo "letters: $letters; page breaks: ours $(breaks "$work/ours.docx"), pandoc $(breaks "$work/pandoc.docx")"
awk -v w="$wall" -v pw="$pwall" -v n="$letters" 'BEGIN {
  printf "ours / pandoc wall time: x%.3f, pandoc / ours: %.1f times faster (goal at least 5)\n", w / pw, pw / w
  printf "pages per second: ours %.0f, pandoc %.0f\n", n / w, n / pw
}'
if [ "${BENCH_LIBREOFFICE_PAGES:-0}" = 1 ]; then
  soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir "$work" "$work/ours.docx" >/dev/null 2>&1
  echo "LibreOffice lays out our file in $(pdfinfo "$work/ours.pdf" | awk '/^Pages:/ { print $2 }') pages"
fi
