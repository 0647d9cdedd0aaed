/*
 * Turns the library's text analysis of one page into word lines, while keeping axis-aligned
 * stroked segments and filled rectangles as DrawnShapes and passing picture drawing to an
 * ImageDevice. startPage records the page height, which word boxes are mirrored about. stroke,
 * fill and eoFill call the base class first, then add shapes. takeContent, called after the page
 * was displayed, walks flows, blocks, lines and words, drops empty words and lines, and moves the
 * shapes and pictures into the result.
 */
#include "pdf/word_device.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "pdf/glyph_text.h"
#include "pdf/poppler_session.h"

namespace pryn::pdf::detail {
namespace {

// Segments shorter than this, or rectangles with both sides shorter, are
// marks of glyph-like drawings, not rules or boxes.
constexpr double kShortestShape = 1.0;
// A segment or rectangle side counts as level when its other coordinate varies by at most this
// much in page space.
constexpr double kAxisTolerance = 0.5;

// Rounds each channel to 0..255 and packs it as 0xRRGGBB; e.g. r=1, g=0.5, b=0 gives 255, 128, 0,
// so 0xFF8000.
std::uint32_t packRgb(const GfxRGB& rgb) {
  const auto channel = [](GfxColorComp c) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(colToDbl(c) * 255), 0L, 255L));
  };
  return channel(rgb.r) << 16 | channel(rgb.g) << 8 | channel(rgb.b);
}

// Case-insensitive substring test where one matching part is enough; e.g. "Arial-BoldMT" lowers to
// "arial-boldmt", which contains "bold".
bool nameHas(const std::string& name, std::initializer_list<const char*> parts) {
  const std::string lower = asciiLowered(name);
  return std::any_of(parts.begin(), parts.end(), [&](const char* part) { return lower.find(part) != std::string::npos; });
}

// Flags are often missing; the name says it for most fonts (CMBX, -Bold, Semibold …).
bool boldFont(const TextFontInfo* info, const std::string& name) {
  return (info && info->isBold()) || nameHas(name, {"bold", "black", "heavy", "semibold", "demi", "cmbx", "-bd"});
}

bool italicFont(const TextFontInfo* info, const std::string& name) {
  return (info && info->isItalic()) || nameHas(name, {"italic", "oblique", "cmti", "cmsl", "-it"});
}

// What a word takes from its font, worked out once per font of the page.
struct FontLook {
  std::string name;
  bool bold = false;
  bool italic = false;
};

// Caches a look per TextFontInfo pointer, using a linear search, so names are unpacked and tested
// once per font instead of once per word. A returned reference stays valid only until a new font
// is added, because emplace_back may reallocate; wordOf copies the fields at once.
class FontLooks {
 public:
  const FontLook& of(const TextFontInfo* info) {
    for (const auto& [known, look] : looks_) {
      if (known == info) return look;
    }
    FontLook look;
    if (info && info->getFontName()) look.name = withoutSubsetTag(info->getFontName()->toStr());
    look.bold = boldFont(info, look.name);
    look.italic = italicFont(info, look.name);
    return looks_.emplace_back(info, std::move(look)).second;
  }

 private:
  std::vector<std::pair<const TextFontInfo*, FontLook>> looks_;
};

// Characters are appended one code at a time, and the font look comes from the first character's
// font only.
TextWord wordOf(const ::TextWord& word, double pageHeight, FontLooks& fonts) {
  TextWord out;
  out.text.reserve(static_cast<std::size_t>(word.getLength()));
  for (int i = 0; i < word.getLength(); ++i) appendUnicode(out.text, word.getChar(i), 1);
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  word.getBBox(&xMin, &yMin, &xMax, &yMax);
  out.xMin = xMin;
  out.xMax = xMax;
  // The box is mirrored about the page height; e.g. height 792 and a library box with y from 700
  // to 712 give yMin 80 and yMax 92.
  out.yMin = pageHeight - yMax;
  out.yMax = pageHeight - yMin;
  out.rotation = word.getRotation();
  // For rotations 0 and 2 the baseline is mirrored like the box; for odd rotations it is passed
  // through unchanged.
  out.baseline = out.rotation % 2 == 0 ? pageHeight - word.getBaseline() : word.getBaseline();
  out.fontSize = word.getFontSize();
  const FontLook& look = fonts.of(word.getFontInfo(0));
  out.fontName = look.name;
  out.bold = look.bold;
  out.italic = look.italic;
  double r = 0, g = 0, b = 0;
  word.getColor(&r, &g, &b);
  const auto channel = [](double c) { return static_cast<std::uint32_t>(std::clamp(std::lround(c * 255), 0L, 255L)); };
  out.colour = channel(r) << 16 | channel(g) << 8 | channel(b);
  out.spaceAfter = word.getSpaceAfter();
  return out;
}

}  // namespace

// Passes no output file name to the base class, so the text is only gathered for getFlows.
WordDevice::WordDevice(std::chrono::milliseconds pictureDecodeLimit, PicturePixels pixels)
    : TextOutputDev(nullptr, false, 0, false, false), images_(pictureDecodeLimit, pixels) {}

void WordDevice::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                           GfxImageColorMap* colorMap, bool interpolate, const int* maskColors, bool inlineImg) {
  images_.drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
}

void WordDevice::drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                 GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                                 int maskHeight, bool maskInvert, bool maskInterpolate) {
  images_.drawMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr, maskWidth, maskHeight,
                          maskInvert, maskInterpolate);
}

void WordDevice::drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                     GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                                     int maskHeight, GfxImageColorMap* maskColorMap, bool maskInterpolate) {
  images_.drawSoftMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr, maskWidth, maskHeight,
                              maskColorMap, maskInterpolate);
}

void WordDevice::startPage(int pageNumber, GfxState* state, XRef* xref) {
  TextOutputDev::startPage(pageNumber, state, xref);
  // With no state the height stays 0, and mirrored y values become the negatives of the library's.
  pageHeight_ = state ? state->getPageHeight() : 0;
}

void WordDevice::stroke(GfxState* state) {
  TextOutputDev::stroke(state);
  // Widens each kept segment across its axis by half the line width, at least 0.25, so a hairline
  // still has a box; e.g. a 2-wide horizontal stroke from (10,100) to (200,100) becomes x 10..200
  // by y 99..101.
  const double halfWidth = std::max(0.25, state->getTransformedLineWidth() / 2);
  GfxRGB rgb;
  state->getStrokeRGB(&rgb);
  const GfxPath* path = state->getPath();
  for (int s = 0; s < path->getNumSubpaths(); ++s) {
    const GfxSubpath* subpath = path->getSubpath(s);
    for (int i = 1; i < subpath->getNumPoints(); ++i) {
      if (subpath->getCurve(i)) continue;
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      toPageSpace(*state, subpath->getX(i - 1), subpath->getY(i - 1), x0, y0);
      toPageSpace(*state, subpath->getX(i), subpath->getY(i), x1, y1);
      // Each test also needs a length of at least kShortestShape along the axis, so dots are
      // dropped; diagonal segments fail both tests.
      const bool horizontal = std::abs(y1 - y0) <= kAxisTolerance && std::abs(x1 - x0) >= kShortestShape;
      const bool vertical = std::abs(x1 - x0) <= kAxisTolerance && std::abs(y1 - y0) >= kShortestShape;
      if (!horizontal && !vertical) continue;
      shapes_.push_back(DrawnShape{std::min(x0, x1) - (vertical ? halfWidth : 0),
                                   std::min(y0, y1) - (horizontal ? halfWidth : 0),
                                   std::max(x0, x1) + (vertical ? halfWidth : 0),
                                   std::max(y0, y1) + (horizontal ? halfWidth : 0), packRgb(rgb), false});
    }
  }
}

void WordDevice::fill(GfxState* state) {
  TextOutputDev::fill(state);
  keepFilledRectangles(state);
}

void WordDevice::eoFill(GfxState* state) {
  TextOutputDev::eoFill(state);
  keepFilledRectangles(state);
}

void WordDevice::keepFilledRectangles(GfxState* state) {
  GfxRGB rgb;
  state->getFillRGB(&rgb);
  const GfxPath* path = state->getPath();
  for (int s = 0; s < path->getNumSubpaths(); ++s) {
    const GfxSubpath* subpath = path->getSubpath(s);
    const int points = subpath->getNumPoints();
    // A rectangle has four corners, or five when the path repeats the first to close itself.
    if (points < 4 || points > 5) continue;
    double xs[5], ys[5];
    bool straight = true;
    for (int i = 0; i < points; ++i) {
      toPageSpace(*state, subpath->getX(i), subpath->getY(i), xs[i], ys[i]);
      straight = straight && !subpath->getCurve(i);
    }
    bool axisAligned = straight;
    // Only the four sides between consecutive corners are tested; each must be level in x or in y
    // within kAxisTolerance.
    for (int i = 0; i < 4 && axisAligned; ++i) {
      const int next = (i + 1) % 4;
      axisAligned = std::abs(xs[i] - xs[next]) <= kAxisTolerance || std::abs(ys[i] - ys[next]) <= kAxisTolerance;
    }
    if (!axisAligned) continue;
    // Some producers fill the whole page through a clip: what shows is the clip's part.
    double clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    state->getClipBBox(&clipX0, &clipY0, &clipX1, &clipY1);
    const double xMin = std::max(*std::min_element(xs, xs + 4), clipX0);
    const double xMax = std::min(*std::max_element(xs, xs + 4), clipX1);
    // The clip's y limits are mirrored about the page height before clamping, while its x limits
    // are used as given.
    const double yMin = std::max(*std::min_element(ys, ys + 4), state->getPageHeight() - clipY1);
    const double yMax = std::min(*std::max_element(ys, ys + 4), state->getPageHeight() - clipY0);
    // A rectangle wholly outside the clip is dropped.
    if (xMax <= xMin || yMax <= yMin) continue;
    // Drops only shapes small in both directions, so a thin filled rule that is long one way
    // stays.
    if (xMax - xMin < kShortestShape && yMax - yMin < kShortestShape) continue;
    shapes_.push_back(DrawnShape{xMin, yMin, xMax, yMax, packRgb(rgb), true});
  }
}

PageContent WordDevice::takeContent() {
  PageContent content;
  PageWords& page = content.words;
  FontLooks fonts;
  for (const TextFlow* flow = getFlows(); flow; flow = flow->getNext()) {
    for (const TextBlock* block = flow->getBlocks(); block; block = block->getNext()) {
      for (const ::TextLine* line = block->getLines(); line; line = line->getNext()) {
        WordLine out;
        for (const ::TextWord* word = line->getWords(); word; word = word->getNext()) {
          TextWord converted = wordOf(*word, pageHeight_, fonts);
          if (!converted.text.empty()) out.words.push_back(std::move(converted));
        }
        if (!out.words.empty()) page.lines.push_back(std::move(out));
      }
    }
  }
  page.shapes = std::move(shapes_);
  content.images = images_.takeImages();
  return content;
}

}  // namespace pryn::pdf::detail
