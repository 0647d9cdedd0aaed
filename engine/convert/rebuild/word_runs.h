#pragma once
// From the words of a PDF page to text runs: neighbouring words of one line
// and one look become one run, and lines and boxes drawn over, under or
// behind words become strike-through, underline and highlight.
#include <vector>

#include "convert/rebuild/rebuild_types.h"
#include "pdf/pdf_document.h"

namespace pryn::rebuild {

// Runs of the page in the words' line order; `line` numbers the lines. A run
// ends where the style changes or the gap to the next word is wider than 0.8
// × the font size; such a gap also ends the line (table cells and the lines
// of two columns stay apart). The text keeps a space where the analysis saw
// one, also at a run's end. In a justified line (four gaps or more, all alike
// and under 1.2 × the font size) wide gaps are spaces.
std::vector<TextRun> runsFromWords(const pdf::PageWords& words, int page, pdf::PageSize size);

// The word's marks from the page's shapes: a thin line across its middle
// (strike-through) or at its baseline (underline) that stays within the
// word's line; a filled, not white, rectangle behind it no taller than twice
// the font size (highlight, its colour).
TextStyle decorationsOf(const pdf::TextWord& word, double lineLeft, double lineRight,
                        const std::vector<pdf::DrawnShape>& shapes);

}  // namespace pryn::rebuild
