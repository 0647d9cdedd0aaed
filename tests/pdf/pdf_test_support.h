#pragma once
// Small PDFs for the page, mark and form tests, and independent readers of
// the results (poppler through PdfDocument; qpdf, pdftotext and pdfinfo as
// a user runs them).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/command.h"
#include "../support/temp_dir.h"
#include "base/files.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_writer.h"

namespace pryn::testing {

// One page per label, the label written in Helvetica near the top left.
inline Bytes labelledPdf(const std::vector<std::string>& labels, const std::string& title = "") {
  pdf::PdfWriter writer;
  for (const std::string& label : labels) {
    std::size_t page = writer.addPage(300, 400);
    std::string font = writer.useFont(page, pdf::StandardFont::Helvetica);
    writer.appendContent(page, "BT /" + font + " 20 Tf 40 340 Td " + pdf::pdfString(label) + " Tj ET\n");
  }
  if (!title.empty()) writer.setTitle(title);
  return writer.save();
}

// Each page's text, joined.
inline std::vector<std::string> pageLabels(const Bytes& bytes) {
  pdf::PdfDocument document = pdf::PdfDocument::load(bytes);
  std::vector<std::string> labels;
  for (int page = 1; page <= document.pageCount(); ++page) {
    std::string text;
    for (const pdf::TextItem& item : document.textItems(page)) text += item.text;
    labels.push_back(text);
  }
  return labels;
}

inline std::string savedAs(const TempDir& dir, const Bytes& bytes, const std::string& name = "out.pdf") {
  std::string path = (dir / name).string();
  writeFileAtomically(path, bytes);
  return path;
}

// qpdf --check finds no error and no warning.
inline bool qpdfAccepts(const Bytes& bytes) {
  TempDir dir;
  return runCommand("qpdf --check '" + savedAs(dir, bytes) + "' >/dev/null").status == 0;
}

inline std::string pdftotext(const Bytes& bytes) {
  TempDir dir;
  return runCommand("pdftotext -layout '" + savedAs(dir, bytes) + "' -").output;
}

inline std::string pdfTitle(const Bytes& bytes) {
  TempDir dir;
  std::string info = runCommand("pdfinfo '" + savedAs(dir, bytes) + "'").output;
  std::size_t at = info.find("Title:");
  if (at == std::string::npos) return "";
  std::size_t start = info.find_first_not_of(' ', at + 6);
  return info.substr(start, info.find('\n', start) - start);
}

struct Pixel {
  int red = -1, green = -1, blue = -1;
};

// A page as pdftoppm renders it at two pixels a point.
class PageRaster {
 public:
  PageRaster(const Bytes& bytes, int page) {
    TempDir dir;
    const std::string number = std::to_string(page);
    runCommand("pdftoppm -r 144 -f " + number + " -l " + number + " -singlefile '" + savedAs(dir, bytes) + "' '" +
               (dir / "page").string() + "'");
    ppm_ = readWholeFile(dir / "page.ppm");
    // "P6\n<width> <height>\n255\n" then RGB rows from the top.
    std::string header(ppm_.begin(), ppm_.begin() + std::min<std::size_t>(ppm_.size(), 64));
    int depth = 0;
    if (std::sscanf(header.c_str(), "P6 %d %d %d%n", &width_, &height_, &depth, &start_) != 3) width_ = height_ = 0;
    start_ += 1;
  }
  // (x, y) in points from the page's bottom left.
  Pixel at(double x, double y) const {
    const int column = static_cast<int>(x * 2), row = height_ - 1 - static_cast<int>(y * 2);
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return {};
    const std::size_t at = static_cast<std::size_t>(start_) + (static_cast<std::size_t>(row) * width_ + column) * 3;
    return Pixel{ppm_[at], ppm_[at + 1], ppm_[at + 2]};
  }
  // Pixels darker than mid grey inside a box given in points.
  int darkPixels(double left, double bottom, double right, double top) const {
    int count = 0;
    for (double y = bottom; y < top; y += 0.5) {
      for (double x = left; x < right; x += 0.5) {
        Pixel pixel = at(x, y);
        if (pixel.red >= 0 && pixel.red + pixel.green + pixel.blue < 3 * 128) ++count;
      }
    }
    return count;
  }

 private:
  Bytes ppm_;
  int width_ = 0, height_ = 0, start_ = 0;
};

inline Pixel pixelAt(const Bytes& bytes, int page, double x, double y) { return PageRaster(bytes, page).at(x, y); }

}  // namespace pryn::testing
