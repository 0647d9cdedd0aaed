#pragma once
// Internal: appearance streams of text and choice fields (qpdf TUs only).
// qpdf's own generator ignores quadding and the widget's /MK colours; ours
// draws those and measures with the font's widths, falling back to qpdf's for
// fonts it cannot measure (composite fonts).
#include "pdf/pdf_change.h"

namespace pryn::pdf::detail {

// When the form asks for new appearances (/NeedAppearances true), draws the
// appearance of every text and choice field's widgets and clears the flag.
void updateFieldAppearances(QPDF& pdf);

}  // namespace pryn::pdf::detail
