/*
 * Declares ImageDevice, a poppler output device that gathers each picture a page paints as a
 * PaintedImage, in the order the draw methods record them; run the page through it, then take the
 * list with takeImages.
 */
#pragma once
// Internal: an output device that decodes every picture painted on a page to
// RGBA, with its placement (or, for a survey, only the placement and pixel
// size). Stencil masks (drawImageMask) are not pictures.
#include <chrono>
#include <vector>

#include <poppler/OutputDev.h>

#include "pdf/pdf_document.h"

namespace pryn::pdf::detail {

class ImageDevice : public OutputDev {
 public:
  // decodeLimit bounds each mask read and each picture decode separately; PicturePixels other than
  // Decode turns on survey mode.
  explicit ImageDevice(std::chrono::milliseconds decodeLimit, PicturePixels pixels = PicturePixels::Decode)
      : decodeLimit_(decodeLimit), decode_(pixels == PicturePixels::Decode) {}

  // These answers shape what poppler sends: non-text drawing is requested so images arrive, and
  // Type 3 glyph procedures are not interpreted through this device.
  bool upsideDown() override { return true; }
  bool useDrawChar() override { return true; }
  bool interpretType3Chars() override { return false; }
  bool needNonText() override { return true; }

  void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                 bool interpolate, const int* maskColors, bool inlineImg) override;
  void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                       bool interpolate, Stream* maskStr, int maskWidth, int maskHeight, bool maskInvert,
                       bool maskInterpolate) override;
  void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                           GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                           int maskHeight, GfxImageColorMap* maskColorMap, bool maskInterpolate) override;

  // Moves the collected list out to the caller.
  std::vector<PaintedImage> takeImages() { return std::move(images_); }

 private:
  struct Alpha;
  void record(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
              bool inlineImg, const Alpha& alpha);

  void recordPlacement(GfxState* state, Object* ref, int width, int height, bool inlineImg);

  std::chrono::milliseconds decodeLimit_;
  // False for a survey: draws record placement and size without reading pixels.
  bool decode_;
  std::vector<PaintedImage> images_;
};

}  // namespace pryn::pdf::detail
