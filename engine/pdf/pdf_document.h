#pragma once
// The engine's read side of PDF: load, page sizes, text items, painted images
// and page rendering. Everything here works in page space: points (1/72 inch)
// at scale 1, x to the right from the page's left edge, y upward from its
// bottom edge, after the page's rotation and crop box are applied, so a
// caller never sees DPI, /Rotate or a MediaBox origin.
//
// Drawing a page for any of the calls below stops after 20 seconds; what was
// drawn by then is the answer (a guard against content built to never end).
//
// Threads: one PdfDocument belongs to one thread at a time; documents on
// different threads share nothing but the library's process-wide settings,
// which are made once, before the first load.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/files.h"

namespace pryn::pdf {

// [a b c d e f]: page space = (x, y) · [a b; c d] + (e, f).
using Matrix = std::array<double, 6>;

struct PageSize {
  double width = 0;
  double height = 0;
};

// One text-showing operation (Tj, TJ, ', ") as drawn, like a browser viewer's
// text layer. Not text: annotation appearances and the glyph procedures of
// Type 3 fonts (their characters still count as text).
struct TextItem {
  std::string text;      // UTF-8; ligatures expanded, codes without Unicode dropped
  Matrix matrix{};       // text rendering matrix (font size included) in page space
  double width = 0;      // advance from the first glyph's origin to the last glyph's end,
                         // measured along the baseline, kerning and spacing included
  double height = 0;     // |(c, d)|: the font's size as drawn
  std::string fontName;  // the font's base name without a subset tag ("Helvetica-Bold"), or ""
};

// A word as the library's own text analysis (the engine behind pdftotext)
// finds it: glyphs joined into words from their positions (a gap wider than a
// tenth of the font size breaks a word, kerning does not), whatever the
// producer's text operators were.
struct TextWord {
  std::string text;        // UTF-8, ligatures expanded
  double xMin = 0;         // page-space box of the glyphs
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
  double baseline = 0;     // page-space y of the baseline (x for upright text)
  double fontSize = 0;     // as drawn
  std::string fontName;    // without a subset tag, or ""
  bool bold = false;       // from the font's flags or name
  bool italic = false;
  std::uint32_t colour = 0;  // 0xRRGGBB of the glyphs' fill
  bool spaceAfter = false;   // a space separates it from the next word of its line
  int rotation = 0;          // quarter turns: 0 reads left to right, 1 top to bottom, …
};

// One line of words, left to right, as the text analysis groups them.
struct WordLine {
  std::vector<TextWord> words;
};

// A drawn line or rectangle: a stroked segment's box (its length by its
// width) or a filled rectangle, in page space. Curves are not shapes.
struct DrawnShape {
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
  std::uint32_t colour = 0;  // 0xRRGGBB
  bool filled = false;
};

struct PageWords {
  std::vector<WordLine> lines;  // in the analysis's reading order
  std::vector<DrawnShape> shapes;  // in drawing order
};


// A picture painted on the page (stencil masks are not pictures).
struct PaintedImage {
  int width = 0;   // pixels
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × 4, rows top to bottom
  Matrix placement{};  // maps the unit square (image space, y up) to page space
  bool inlineImage = false;
  // Identifies the image object so repeated paintings of one object can be
  // told apart from distinct pictures; -1 for inline images.
  int objectNumber = -1;
  int objectGeneration = 0;
};

// Whether a reading of a page decodes its pictures' pixels or only notes where
// they are painted (their `rgba` left empty).
enum class PicturePixels { Decode, Skip };

// What one reading of a page gives: its words and shapes, and its pictures.
struct PageContent {
  PageWords words;
  std::vector<PaintedImage> images;
};

struct RenderedPage {
  Bytes png;               // 8-bit RGB PNG
  int imageWidth = 0;      // pixels: the page size × scale, each side rounded, at least 1
  int imageHeight = 0;
  double pageWidth = 0;    // points at scale 1
  double pageHeight = 0;
};

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width × height × 3, rows top to bottom
};

class PdfDocument {
 public:
  // Parses a copy of `bytes` (the caller's buffer may go away). Throws
  // UserError with one of:
  //   "This file is not a PDF."  (no PDF header in the first 1024 bytes)
  //   "This PDF is protected with a password."
  //   "This PDF is damaged and cannot be read."
  //   "This PDF has no pages."
  static PdfDocument load(std::span<const std::uint8_t> bytes);

  PdfDocument(PdfDocument&&) noexcept;
  PdfDocument& operator=(PdfDocument&&) noexcept;
  ~PdfDocument();

  int pageCount() const;

  // Page numbers run from 1 to pageCount(); others throw std::out_of_range.
  PageSize pageSize(int page) const;

  // The page's text items in drawing order; items whose text is empty are left
  // out. A broken content stream yields the items drawn before the break.
  std::vector<TextItem> textItems(int page) const;

  // The page's words and lines, its straight drawn lines and rectangles
  // (rules, cell borders, underlines, highlights) and its pictures (as
  // paintedImages gives them), from one drawing of the page. Annotations are
  // left out. With PicturePixels::Skip the pictures are placements only, as
  // imagePlacements gives them.
  PageContent content(int page, int decodeLimitMs = 2500, PicturePixels pixels = PicturePixels::Decode) const;

  // Pictures painted on the page, in drawing order, decoded to RGBA: soft masks
  // and explicit masks become alpha (resampled when their size differs), colour
  // key masks make matching pixels transparent. A picture that fails to decode,
  // exceeds 40 million pixels or takes longer than `decodeLimitMs` to decode
  // is left out; the page itself never fails for a picture.
  std::vector<PaintedImage> paintedImages(int page, int decodeLimitMs = 2500) const;

  // Where the page paints its pictures, as paintedImages answers but without
  // decoding them: `rgba` is empty, width and height are the pictures' own.
  std::vector<PaintedImage> imagePlacements(int page) const;

  // Renders the page on white at `scale` (1 = one pixel per point), annotation
  // appearances included. Throws UserError "The page is too large to render at
  // this scale." beyond 100 million pixels, and "The page could not be
  // rendered." when the renderer gives no picture.
  RgbImage renderRgb(int page, double scale) const;
  RenderedPage renderPng(int page, double scale) const;

 private:
  struct Members;
  explicit PdfDocument(std::unique_ptr<Members> members);
  std::unique_ptr<Members> members_;
};

// PNG of 8-bit RGB (3 channels) or RGBA (4 channels) pixels, rows top to
// bottom. Fast settings (the output is meant for screens and data URLs).
Bytes encodePng(int width, int height, int channels, std::span<const std::uint8_t> pixels);

}  // namespace pryn::pdf
