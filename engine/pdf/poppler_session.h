#pragma once
// Internal: process-wide poppler setup and helpers shared by the read side.
#include <poppler/Annot.h>
#include <poppler/GfxState.h>

#include "pdf/pdf_document.h"

namespace pryn::pdf::detail {

// Creates poppler's GlobalParams and silences its console messages, once per
// process, before the first document is made.
void ensurePopplerReady();

// Annotation appearances are not page content for reading.
inline bool skipAnnotations(Annot*, void*) { return false; }

// Device space at 72 DPI (y down from the page's top) to page space (y up).
inline void toPageSpace(const GfxState& state, double userX, double userY, double& pageX, double& pageY) {
  double deviceX = 0, deviceY = 0;
  state.transform(userX, userY, &deviceX, &deviceY);
  pageX = deviceX;
  pageY = state.getPageHeight() - deviceY;
}

// The linear part of a user-space matrix combined with the CTM, in page space.
inline Matrix linearToPageSpace(const GfxState& state, double a, double b, double c, double d) {
  const double* ctm = state.getCTM();
  const double pa = a * ctm[0] + b * ctm[2], pb = a * ctm[1] + b * ctm[3];
  const double pc = c * ctm[0] + d * ctm[2], pd = c * ctm[1] + d * ctm[3];
  return {pa, -pb, pc, -pd, 0, 0};
}

}  // namespace pryn::pdf::detail
