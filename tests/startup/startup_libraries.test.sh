#!/usr/bin/env bash
# pryn and the app start without the PDF, drawing and OCR libraries, load
# them with their modules when a command needs them, and say clearly when a
# module is missing. Usage: startup_libraries.test.sh <pryn> <fixtures> [prynwrite]
set -euo pipefail
pryn=$1 fixtures=$2 app=${3:-}
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
refuse() {  # program, libraries it must not need at start (extended regex)
  local found
  found=$(needed "$1" | grep -E "$2" || true)
  [ -z "$found" ] || fail "$(basename "$1") needs at start: $(echo $found)"
}
refuse "$pryn" '^lib(poppler|qpdf|cairo|pango|tesseract|lept|gomp)'
[ -z "$app" ] || refuse "$app" '^lib(poppler|qpdf|tesseract|lept|gomp)'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What a DOCX conversion loads, and that a PDF command loads the module.
LD_DEBUG=libs "$pryn" convert "$fixtures/import/writer.docx" "$work/writer.html" 2> "$work/docx.log" >/dev/null
grep -qE 'calling init: .*lib(poppler|qpdf|cairo|tesseract)' "$work/docx.log" && fail "DOCX conversion loaded a PDF or OCR library"
LD_DEBUG=libs "$pryn" convert "$fixtures/import/small.pdf" "$work/small.txt" 2> "$work/pdf.log" >/dev/null ||
  fail "PDF conversion failed"
grep -q 'calling init: .*pryn-pdf.so' "$work/pdf.log" || fail "PDF conversion did not load pryn-pdf.so"
grep -q 'calling init: .*libgomp' "$work/pdf.log" && fail "PDF conversion loaded the OpenMP runtime"
grep -qE 'calling init: .*lib(pango|cairo)' "$work/pdf.log" && fail "reading a PDF loaded the text-layout libraries"
LD_DEBUG=libs "$pryn" convert "$fixtures/import/writer.docx" "$work/writer.pdf" 2> "$work/typeset.log" >/dev/null ||
  fail "PDF export failed"
grep -q 'calling init: .*pryn-typeset.so' "$work/typeset.log" || fail "PDF export did not load pryn-typeset.so"
[ -s "$work/small.txt" ] || fail "PDF conversion wrote nothing"

# A copy of pryn without its modules: DOCX still converts, PDF says what is missing.
mkdir -p "$work/bare/bin"
cp "$pryn" "$work/bare/bin/pryn"
"$work/bare/bin/pryn" convert "$fixtures/import/writer.docx" "$work/bare.html" || fail "DOCX conversion needed a module"
if "$work/bare/bin/pryn" render "$fixtures/import/small.pdf" "$work/bare.png" 2> "$work/bare.err"; then
  fail "render worked without its module"
fi
grep -q "Part of Pryn Write is missing or damaged: $work/bare/lib/pryn/pryn-pdf.so could not be loaded" "$work/bare.err" ||
  fail "missing module message: $(cat "$work/bare.err")"

[ "$failures" -eq 0 ] && echo "ok"
exit "$failures"
