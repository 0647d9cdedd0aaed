#pragma once
// Internal: the library's text analysis (TextOutputDev) for one page, which
// also keeps the page's straight drawn lines and rectangles.
#include <vector>

#include <poppler/TextOutputDev.h>

#include "pdf/pdf_document.h"

namespace pryn::pdf::detail {

class WordDevice : public TextOutputDev {
 public:
  WordDevice();

  void startPage(int pageNumber, GfxState* state, XRef* xref) override;
  void stroke(GfxState* state) override;
  void fill(GfxState* state) override;
  void eoFill(GfxState* state) override;

  // After the page was displayed.
  PageWords takeWords();

 private:
  void keepFilledRectangles(GfxState* state);

  double pageHeight_ = 0;
  std::vector<DrawnShape> shapes_;
};

}  // namespace pryn::pdf::detail
