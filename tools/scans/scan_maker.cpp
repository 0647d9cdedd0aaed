/*
 * Builds a synthetic scan: the known paragraphs are typeset into a one-page text PDF, rendered to
 * RGB, rotated about the centre and speckled with a fixed seed, so repeated calls give identical
 * pixels. imageOnlyPdf embeds that image once and draws it across each requested page.
 */
#include "scan_maker.h"

#include <cmath>
#include <numbers>
#include <random>

#include "pdf/pdf_writer.h"
#include "pdf/placed_text.h"

namespace pryn::scans {
namespace {

// US-letter size in points; the content stream in imageOnlyPdf repeats 612 and 792 literally.
constexpr double kPageWidth = 612;
constexpr double kPageHeight = 792;

// Inverse mapping: each output pixel copies the source pixel it rotates back to, rounded to the
// nearest; pixels whose source falls outside stay white.
pdf::RgbImage turned(const pdf::RgbImage& image, double degrees) {
  pdf::RgbImage out{image.width, image.height, std::vector<std::uint8_t>(image.rgb.size(), 255)};
  const double angle = degrees * std::numbers::pi / 180;
  const double c = std::cos(angle), s = std::sin(angle);
  const double cx = image.width / 2.0, cy = image.height / 2.0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int sx = static_cast<int>(std::lround(c * (x - cx) + s * (y - cy) + cx));
      const int sy = static_cast<int>(std::lround(-s * (x - cx) + c * (y - cy) + cy));
      if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
      for (int k = 0; k < 3; ++k) {
        out.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3 + k] =
            image.rgb[(static_cast<std::size_t>(sy) * image.width + sx) * 3 + k];
      }
    }
  }
  return out;
}

// Each pixel is hit with probability `noise` and set to one random grey in all three channels; at
// 0.002 about 2 pixels in 1000 change.
void speckle(pdf::RgbImage& image, double noise) {
  std::mt19937 random(17);
  std::bernoulli_distribution hit(noise);
  std::uniform_int_distribution<int> shade(0, 255);
  for (std::size_t pixel = 0; pixel < image.rgb.size() / 3; ++pixel) {
    if (!hit(random)) continue;
    const auto value = static_cast<std::uint8_t>(shade(random));
    for (int k = 0; k < 3; ++k) image.rgb[pixel * 3 + k] = value;
  }
}

}  // namespace

const std::vector<std::vector<std::string>>& knownParagraphs() {
  static const std::vector<std::vector<std::string>> paragraphs = {
      {"Quarterly Report for the Riverside Library"},
      {"The reading room reopened on the first of May after six weeks of repairs to the roof",
       "and the heating. Visitors returned quickly, and the number of loans in June was the",
       "highest we have recorded since the branch opened in the spring of 1998."},
      {"Children's story hours now take place twice a week, on Tuesday and Saturday mornings.",
       "Volunteers from the local school help with the reading and with the craft table."},
      {"The committee thanks every donor for their support and invites members to the annual",
       "meeting on the twelfth of September at seven o'clock in the evening."},
  };
  return paragraphs;
}

pdf::RgbImage scanKnownPage(double dpi, double degrees, double noise) {
  std::vector<pdf::PlacedText> texts;
  // Baselines in PDF points (upwards): 16 pt between lines, 30 pt between paragraphs, so the title
  // sits at 720 and the next paragraph starts at 690.
  double y = 720;
  for (const auto& paragraph : knownParagraphs()) {
    for (const std::string& line : paragraph) {
      texts.push_back({1, pdf::StandardFont::TimesRoman, 12, 72, y, line});
      y -= 16;
    }
    y -= 14;
  }
  const pdf::PdfDocument typeset = pdf::PdfDocument::load(pdf::makeTextPdf(1, texts));
  // dpi / 72 gives pixels per point: about 4.17 at 300 dpi.
  pdf::RgbImage scan = turned(typeset.renderRgb(1, dpi / 72), degrees);
  speckle(scan, noise);
  return scan;
}

Bytes imageOnlyPdf(const pdf::RgbImage& scan, int pages) {
  pdf::PdfWriter writer;
  const pdf::ImageHandle image = writer.addImage(scan.width, scan.height, 3, scan.rgb);
  for (int i = 0; i < pages; ++i) {
    const std::size_t page = writer.addPage(kPageWidth, kPageHeight);
    // The cm matrix stretches the image's unit square over the full 612 by 792 page; q and Q keep
    // that transform local.
    writer.appendContent(page, "q 612 0 0 792 0 0 cm /" + writer.useImage(page, image) + " Do Q\n");
  }
  return writer.save();
}

}  // namespace pryn::scans
