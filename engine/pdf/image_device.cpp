/*
 * Collects pictures for ImageDevice, with one of three draw methods called per painted picture. In
 * survey mode each records only placement and pixel size. Otherwise any mask is read whole into a
 * MaskPlane first, then record decodes the picture row by row into RGBA, applies mask or
 * colour-key alpha, and appends a PaintedImage with its placement. Each read gets its own deadline
 * of decodeLimit_ from its start; too many pixels, a failed row or a missed deadline drops the
 * picture without an entry.
 */
#include "pdf/image_device.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <poppler/GfxState.h>
#include <poppler/Object.h>
#include <poppler/Stream.h>

#include "pdf/poppler_session.h"

namespace pryn::pdf::detail {
namespace {

// At most 40 million pixels, so one RGBA buffer stays at or below 160 MB.
constexpr long long kMaxPixels = 40'000'000;

using Clock = std::chrono::steady_clock;

// Per-pixel alpha of a mask image (soft or explicit), read whole before the
// picture and sampled by nearest neighbour when the sizes differ.
struct MaskPlane {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;

  // Nearest neighbour by integer scaling: a 100-wide mask under a 400-wide image maps x = 399 to
  // 399 * 100 / 400 = 99; the products are taken in long long so they cannot overflow int.
  std::uint8_t at(int x, int y, int imageWidth, int imageHeight) const {
    const int mx = static_cast<int>(static_cast<long long>(x) * width / imageWidth);
    const int my = static_cast<int>(static_cast<long long>(y) * height / imageHeight);
    return alpha[static_cast<std::size_t>(my) * width + mx];
  }
};

bool sizeAllowed(int width, int height) {
  // Rejects zero or negative sizes as well as oversized ones; the product is taken in long long.
  return width > 0 && height > 0 && static_cast<long long>(width) * height <= kMaxPixels;
}

// An explicit mask: a sample that is set (after Decode) hides the pixel.
std::optional<MaskPlane> readStencil(Stream* str, int width, int height, bool invert, Clock::time_point deadline) {
  if (!sizeAllowed(width, height)) return std::nullopt;
  MaskPlane plane{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
  ImageStream pixels(str, width, 1, 1);
  pixels.reset();
  for (int y = 0; y < height; ++y) {
    const unsigned char* line = pixels.getLine();
    // A short stream or a missed deadline discards the whole mask, and the caller then records
    // nothing.
    if (line == nullptr || Clock::now() > deadline) return std::nullopt;
    for (int x = 0; x < width; ++x) {
      // A set sample hides the pixel unless invert is true: sample 1 gives alpha 0 with invert
      // false and 255 with invert true.
      plane.alpha[static_cast<std::size_t>(y) * width + x] = ((line[x] != 0) != invert) ? 0 : 255;
    }
  }
  pixels.close();
  return plane;
}

std::optional<MaskPlane> readSoftMask(Stream* str, int width, int height, GfxImageColorMap* colorMap,
                                      Clock::time_point deadline) {
  if (!sizeAllowed(width, height) || colorMap == nullptr || !colorMap->isOk()) return std::nullopt;
  MaskPlane plane{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
  ImageStream pixels(str, width, colorMap->getNumPixelComps(), colorMap->getBits());
  pixels.reset();
  const int components = colorMap->getNumPixelComps();
  for (int y = 0; y < height; ++y) {
    const unsigned char* line = pixels.getLine();
    if (line == nullptr || Clock::now() > deadline) return std::nullopt;
    for (int x = 0; x < width; ++x) {
      GfxGray gray;
      colorMap->getGray(line + static_cast<std::size_t>(x) * components, &gray);
      // The mask's colour map converts each sample to gray, which becomes the alpha byte.
      plane.alpha[static_cast<std::size_t>(y) * width + x] = colToByte(gray);
    }
  }
  pixels.close();
  return plane;
}

Matrix placementOf(const GfxState& state) {
  const double* ctm = state.getCTM();
  // Negates the CTM's b and d and measures f from the page top; [100 0 0 50 10 20] on a 792-high
  // page gives {100, 0, 0, -50, 10, 772}.
  return {ctm[0], -ctm[1], ctm[2], -ctm[3], ctm[4], state.getPageHeight() - ctm[5]};
}

}  // namespace

struct ImageDevice::Alpha {
  // Callers set at most one of the two pointers.
  const int* colourKey = nullptr;  // min/max per component, raw sample values
  const MaskPlane* mask = nullptr;
};

void ImageDevice::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                            GfxImageColorMap* colorMap, bool, const int* maskColors, bool inlineImg) {
  // Survey mode never reads the stream.
  if (!decode_) return recordPlacement(state, ref, width, height, inlineImg);
  record(state, ref, str, width, height, colorMap, inlineImg, Alpha{maskColors, nullptr});
}

void ImageDevice::drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                  GfxImageColorMap* colorMap, bool, Stream* maskStr, int maskWidth, int maskHeight,
                                  bool maskInvert, bool) {
  if (!decode_) return recordPlacement(state, ref, width, height, false);
  const std::optional<MaskPlane> mask =
      readStencil(maskStr, maskWidth, maskHeight, maskInvert, Clock::now() + decodeLimit_);
  // Without a readable mask the picture is skipped, not drawn opaque.
  if (!mask) return;
  // The pointer refers to the local mask, which lives until record returns.
  record(state, ref, str, width, height, colorMap, false, Alpha{nullptr, &*mask});
}

void ImageDevice::drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                      GfxImageColorMap* colorMap, bool, Stream* maskStr, int maskWidth,
                                      int maskHeight, GfxImageColorMap* maskColorMap, bool) {
  if (!decode_) return recordPlacement(state, ref, width, height, false);
  const std::optional<MaskPlane> mask =
      readSoftMask(maskStr, maskWidth, maskHeight, maskColorMap, Clock::now() + decodeLimit_);
  if (!mask) return;
  record(state, ref, str, width, height, colorMap, false, Alpha{nullptr, &*mask});
}

void ImageDevice::record(GfxState* state, Object* ref, Stream* str, int width, int height,
                         GfxImageColorMap* colorMap, bool inlineImg, const Alpha& alpha) {
  // Rejected pictures leave no entry, not even a placement.
  if (!sizeAllowed(width, height) || colorMap == nullptr || !colorMap->isOk()) return;
  const Clock::time_point deadline = Clock::now() + decodeLimit_;
  PaintedImage image;
  image.width = width;
  image.height = height;
  image.inlineImage = inlineImg;
  // Inline images carry no reference, so their object number stays at its default.
  if (ref != nullptr && ref->isRef()) {
    image.objectNumber = ref->getRef().num;
    image.objectGeneration = ref->getRef().gen;
  }
  image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  const int components = colorMap->getNumPixelComps();
  // When the colour map converts whole lines, one row buffer of 3 bytes per pixel is filled per
  // line; otherwise each pixel is converted alone.
  const bool wholeLines = colorMap->useRGBLine();
  std::vector<unsigned char> rgbLine(static_cast<std::size_t>(width) * 3);
  ImageStream pixels(str, width, components, colorMap->getBits());
  pixels.reset();
  for (int y = 0; y < height; ++y) {
    unsigned char* line = pixels.getLine();
    // A picture cut short is dropped, leaving no partial entry.
    if (line == nullptr || Clock::now() > deadline) {
      pixels.close();
      return;
    }
    if (wholeLines) colorMap->getRGBLine(line, rgbLine.data(), width);
    std::uint8_t* out = image.rgba.data() + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, out += 4) {
      const unsigned char* sample = line + static_cast<std::size_t>(x) * components;
      if (wholeLines) {
        std::copy_n(&rgbLine[static_cast<std::size_t>(x) * 3], 3, out);
      } else {
        GfxRGB rgb;
        colorMap->getRGB(sample, &rgb);
        out[0] = colToByte(rgb.r);
        out[1] = colToByte(rgb.g);
        out[2] = colToByte(rgb.b);
      }
      out[3] = 255;
      // The mask sets alpha first; a colour-key match below can still force it to 0.
      if (alpha.mask != nullptr) out[3] = alpha.mask->at(x, y, width, height);
      if (alpha.colourKey != nullptr) {
        bool keyed = true;
        for (int c = 0; c < components && keyed; ++c) {
          // Keying compares raw samples with each component's [min, max] pair; three components
          // with key {250,255,250,255,250,255} make every pixel whose samples all lie in 250 to
          // 255 transparent.
          keyed = sample[c] >= alpha.colourKey[2 * c] && sample[c] <= alpha.colourKey[2 * c + 1];
        }
        if (keyed) out[3] = 0;
      }
    }
  }
  pixels.close();
  image.placement = placementOf(*state);
  images_.push_back(std::move(image));
}

void ImageDevice::recordPlacement(GfxState* state, Object* ref, int width, int height, bool inlineImg) {
  // Width and height are kept as given, unchecked, and the RGBA buffer stays empty.
  PaintedImage image;
  image.width = width;
  image.height = height;
  image.inlineImage = inlineImg;
  if (ref != nullptr && ref->isRef()) {
    image.objectNumber = ref->getRef().num;
    image.objectGeneration = ref->getRef().gen;
  }
  image.placement = placementOf(*state);
  images_.push_back(std::move(image));
}

}  // namespace pryn::pdf::detail
