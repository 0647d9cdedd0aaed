#!/usr/bin/env bash
# OCR of a made-up 300-dpi scan (known text, turned 1°, speckled), one run
# each, whole processes: `pryn ocr page.png` against the `tesseract` command on
# the same image, then a 10-page image-only PDF read with two workers against
# one. Prints seconds, the ratios and the character accuracy of each.
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR=${PRYN_BUILD_DIR:-../../build}
pryn="$BUILD_DIR/cli/pryn"
make_scan="$BUILD_DIR/tools/scans/pryn_make_scan"
for tool in "$pryn" "$make_scan"; do
  [ -x "$tool" ] || { echo "build first (ninja -C $BUILD_DIR pryn pryn_make_scan)" >&2; exit 1; }
done
command -v tesseract >/dev/null || { echo "the tesseract command is needed (tools/setup.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_scan" "$work" 10

# Character accuracy of $2 against $1: matched characters / length, white space runs as one space.
accuracy() {
  python3 - "$1" "$2" <<'PY'
import difflib, re, sys
norm = lambda path: re.sub(r"\s+", " ", open(path, encoding="utf-8").read()).strip()
expected, read = norm(sys.argv[1]), norm(sys.argv[2])
matcher = difflib.SequenceMatcher(None, expected, read, autojunk=False)
print(f"{sum(b.size for b in matcher.get_matching_blocks()) / max(len(expected), 1) * 100:.1f}%")
PY
}

# shellcheck source=../measure.sh
source ../measure.sh
{
  measure tesseract tesseract "$work/page.png" "$work/tesseract"
  measure ours-page "$pryn" ocr "$work/page.png"
  measure ours-10p-2w "$pryn" ocr --workers 2 "$work/scan.pdf" "$work/two.txt"
  measure ours-10p-1w "$pryn" ocr --workers 1 "$work/scan.pdf" "$work/one.txt"
} > "$work/results"
"$pryn" ocr "$work/page.png" | python3 -c 'import json,sys; print("\n".join(l["text"] for l in json.load(sys.stdin)["lines"]))' > "$work/ours-page.txt"
for _ in $(seq 10); do cat "$work/expected.txt"; done > "$work/expected-10.txt"

awk '
  { seconds[$1] = $2; memory[$1] = $3 }
  END {
    printf "%-12s %8s %10s\n", "run", "seconds", "peak MB"
    for (t in seconds) printf "%-12s %8.2f %10.1f\n", t, seconds[t], memory[t] / 1024
    printf "ours / tesseract, one 300-dpi page: time x%.2f (goal at most 1.1)\n", seconds["ours-page"] / seconds["tesseract"]
    printf "10 pages, one worker / two workers: x%.2f faster (goal at least 1.7)\n", seconds["ours-10p-1w"] / seconds["ours-10p-2w"]
  }' "$work/results"
echo "accuracy: tesseract $(accuracy "$work/expected.txt" "$work/tesseract.txt"), ours $(accuracy "$work/expected.txt" "$work/ours-page.txt"), ours on the 10-page PDF $(accuracy "$work/expected-10.txt" "$work/two.txt")"
