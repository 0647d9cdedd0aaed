#!/usr/bin/env bash
# Inputs of the PDF-tools benchmark, made by real producers in $1:
#   part01.pdf … part20.pdf  50 pages of text each (groff)
#   pictures.pdf             100 pages of text and photos (pdfTeX; half the
#                            photos JPEG at about 290 dpi, half PNG)
set -euo pipefail
out=$1
words="the quick brown fox jumps over a lazy dog while seven wizards quietly judge boxing matches"
for part in $(seq -w 1 20); do
  {
    echo ".TL"; echo "Part $part"
    for section in $(seq 1 100); do
      echo ".NH"; echo "Section $section of part $part"
      echo ".PP"; for _ in $(seq 1 30); do echo "$words"; done
    done
  } > "$out/part$part.ms"
  groff -ms -Tpdf "$out/part$part.ms" > "$out/part$part-full.pdf"
  qpdf --empty --pages "$out/part$part-full.pdf" 1-50 -- "$out/part$part.pdf"
done
for n in 1 2 3 4 5; do
  convert -size 1600x1200 -seed "$n" plasma:fractal -blur 0x1 -quality 92 "$out/photo$n.jpg"
  convert -size 1200x900 -seed "$((n + 10))" plasma:fractal -blur 0x1 "$out/photo$n.png"
done
{
  echo '\documentclass{article}\usepackage{graphicx}\begin{document}'
  for page in $(seq 1 100); do
    n=$(( (page - 1) % 5 + 1 )); ext=$([ $((page % 2)) -eq 0 ] && echo jpg || echo png)
    echo "\\section*{Page $page}"
    for _ in 1 2 3; do echo "$words."; done
    echo "\\par\\includegraphics[width=0.8\\textwidth]{photo$n.$ext}\\newpage"
  done
  echo '\end{document}'
} > "$out/pictures.tex"
(cd "$out" && pdflatex -interaction=batchmode pictures.tex >/dev/null)
