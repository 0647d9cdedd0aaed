#pragma once
// Internal: the library's text analysis (TextOutputDev) for one page, which
// also keeps the page's straight drawn lines and rectangles and decodes its
// pictures, so a page is drawn once for all three.
#include <chrono>
#include <vector>

#include <poppler/TextOutputDev.h>

#include "pdf/image_device.h"
#include "pdf/pdf_document.h"

namespace pryn::pdf::detail {

class WordDevice : public TextOutputDev {
 public:
  WordDevice(std::chrono::milliseconds pictureDecodeLimit, PicturePixels pixels);

  bool needNonText() override { return true; }
  void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                 bool interpolate, const int* maskColors, bool inlineImg) override;
  void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                       bool interpolate, Stream* maskStr, int maskWidth, int maskHeight, bool maskInvert,
                       bool maskInterpolate) override;
  void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                           GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                           int maskHeight, GfxImageColorMap* maskColorMap, bool maskInterpolate) override;

  void startPage(int pageNumber, GfxState* state, XRef* xref) override;
  void stroke(GfxState* state) override;
  void fill(GfxState* state) override;
  void eoFill(GfxState* state) override;

  // After the page was displayed.
  PageContent takeContent();

 private:
  void keepFilledRectangles(GfxState* state);

  ImageDevice images_;
  double pageHeight_ = 0;
  std::vector<DrawnShape> shapes_;
};

}  // namespace pryn::pdf::detail
